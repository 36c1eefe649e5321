// Time control and search limits: the clock, the budget of a move and the
// search's time test. Nothing else writes the clock values (nThinkTime,
// nTimeLeft, nFischerInc, nLevelMoves, nPollMask): the front ends set the
// clock through these operations.
#pragma once

#include <cstdint>

#include "search/limits.h"

// A clock has come ("time", or a UCI "go" with one) since start-up; until
// then the clock's hard limit does not hold.
extern int clockSeen;
// The limits of the coming or running search.
extern SearchLimits searchLimits;

// The clock as start-up leaves it: a second a move, a poll every 8192
// nodes, and no clock, level, increment or limit yet.
void ResetClock();
// "level": a time control of moves (0: the whole game) with an increment a
// move; it replaces a fixed time a move. 90 % of the increment is counted.
void SetLevel(int moves, double incrementSeconds);
// A fixed time a move until the next level; with a clock ("time") a move
// lasts no longer than the clock either, and 0 seconds leave its length to
// the clock alone.
void SetSecondsPerMove(double seconds);
// The deepest iteration (1 or more; 0: none) until a new game or the next
// limit.
void SetDepthLimit(int depth);
// A new game: no increment and no depth limit (the level's moves and the
// clock stay).
void ResetClockForNewGame();
// "time": the engine's clock in centiseconds, the budget of the coming move.
void SetTimeLeft(int centiseconds);
// Analysis has no budget, and polls every 32768 nodes.
void SetAnalysisClock();
// The search polls neither input nor the clock: the poll interval never
// comes round.
void SetNoPolls();

// The clock of a UCI "go".
struct GoClock {
    bool running;     // the engine's time was given
    int timeMs;       // the engine's time
    int incrementMs;
    int movesToGo;    // to the next time control; 0: the rest of the game
    int moveTimeMs;   // a fixed time a move, a hard limit; 0: none
};
// "go": the reserve, budget and poll interval follow from a running clock
// as from "time"; a fixed time a move ends the search a little before it,
// as "st" does; without either the search polls as analysis does. The
// poll interval then narrows for searchLimits' node limit.
void SetClockFromGo(const GoClock& clock);
// The poll interval for searchLimits' node limit.
void PollForLimits();
// 1 while the search may go on, 0 when it must stop. The limits of
// searchLimits apply while the engine thinks (not while pondering or
// analysing); without a clock they are the only ones.
int TimeLeftToThink();
