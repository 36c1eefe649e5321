// Strength levels: an opponent of a chosen Elo, on stockfish's UCI_Elo scale
// at 10 s + 0.1 s a move (below its lowest, 1350, each level measured
// against the one above). A level searches a few lines on a node budget and
// draws its move among the near-best ones, now and then from a wider window,
// as a weaker player would; it never leaves a mate or a clear win aside for
// a move much worse, and searches two plies at least, so that it answers a
// threat of mate in one when it can. Off, the engine is the designed one.
#pragma once

#include <cstdint>
#include <span>

struct SearchedLines;

constexpr int STRENGTH_ELO_MIN = 800;
constexpr int STRENGTH_ELO_MAX = 1900;
// A line this far below the best is never played, whatever the level.
constexpr int ABSURD_LOSS = 250;

// How a level plays: the nodes it may search for a move, the lines it
// weighs, the noise of its judgement (centipawns), and how often (per
// thousand moves) it looks past a wider window.
struct LevelPlay {
    int elo;
    uint32_t nodes;
    int lines;
    int noise;
    int blunderPerMille;
    int blunderWindow;

    bool operator==(const LevelPlay&) const = default;
};

extern int limitStrength;
extern int strengthElo;
// The seed of the level's draws; 0 takes one from the clock.
extern uint32_t strengthSeed;

// The level table's rows, lowest Elo first, from STRENGTH_ELO_MIN to
// STRENGTH_ELO_MAX.
std::span<const LevelPlay> LevelRows();
// How the level of elo plays: a row at its Elo; between two rows, the
// nodes grow geometrically and the rest linearly; below STRENGTH_ELO_MIN or
// above STRENGTH_ELO_MAX, the nearest end.
LevelPlay PlayOfLevel(int elo);
// The index of the line to play among found (best first, one line at
// least): the best of the lines within the window once each has had its
// share of noise, drawn from the level's generator. A mate for either side
// is never judged loosely, and a line more than ABSURD_LOSS below the best
// is never played.
int ChooseLine(const SearchedLines& found, const LevelPlay& play);

// Sets the level's generator from strengthSeed (at start-up and when the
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
