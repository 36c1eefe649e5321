// Time control and search limits: the clock, the budget of a move and the
// search's time test.
#pragma once

#include <cstdint>

#include "search/limits.h"

// A clock has come ("time", or a UCI "go" with one) since start-up; until
// then the clock's hard limit does not hold.
extern int clockSeen;
// The limits of the coming or running search.
extern SearchLimits searchLimits;

// A time control of moves (0: the whole game) with an increment a move;
// it replaces a fixed time a move. 90 % of the increment is counted.
void SetLevel(int moves, double incrementSeconds);
// A fixed time a move until the next level; with a clock ("time") a move
// lasts no longer than the clock either, and 0 seconds leave its length to
// the clock alone.
void SetSecondsPerMove(double seconds);
// The deepest iteration (1 or more; 0: none) until a new game or the next
// limit.
void SetDepthLimit(int depth);
// The engine's clock in centiseconds: the budget of the coming move.
void SetTimeLeft(int centiseconds);
// The clock of a UCI "go": the engine's time and increment in ms, and the
// moves to the next time control (0: the rest of the game). The designed
// reserve, budget and poll interval follow from them as from "time".
void SetClock(int timeMs, int incrementMs, int movesToGo);
// A fixed time a move of limit ms ("st", "movetime"): the search ends a
// little before it.
void SetMoveTime(int limit);
// The poll interval for searchLimits' node limit.
void PollForLimits();
// 1 while the search may go on, 0 when it must stop. The limits of
// searchLimits apply while the engine thinks (not while pondering or
// analysing); without a clock they are the only ones.
int TimeLeftToThink();
