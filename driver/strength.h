// Strength levels: an opponent of a chosen Elo, on stockfish's UCI_Elo scale
// at 10 s + 0.1 s a move (below its lowest, 1350, each level measured
// against the one above). A level searches a few lines on a node budget and
// draws its move among the near-best ones, now and then from a wider window,
// as a weaker player would; it never leaves a mate or a clear win aside for
// a move much worse, and searches two plies at least, so that it answers a
// threat of mate in one when it can. Off, the engine is the designed one.
#pragma once

#include <cstdint>

constexpr int STRENGTH_ELO_MIN = 800;
constexpr int STRENGTH_ELO_MAX = 1900;

extern int bLimitStrength;
extern int nStrengthElo;
// The seed of the level's draws; 0 takes one from the clock.
extern uint32_t nStrengthSeed;

// Sets the level's generator from nStrengthSeed (at start-up and when the
// seed changes).
void SeedStrength();
// Before a search for the engine's move: the lines and the node budget of
// the level, when one is set.
void PrepareLevelSearch();
// After it: bestMove and the main thread's rootLine become the line the
// level plays; returns that line's score (score itself without a level).
int ChooseLevelMove(int score);
// After the move: the level's node budget no longer holds.
void EndLevelSearch();
