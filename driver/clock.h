// Time control and search limits: "level", "st", "sd", "time" and the
// search's time test.
#pragma once

#include <cstdint>

#include "search/limits.h"

// A clock has come ("time", or a UCI "go" with one) since start-up; until
// then the clock's hard limit does not hold.
extern int clockSeen;
// The limits of the coming or running search.
extern SearchLimits searchLimits;

void HandleLevel();
// "st SECONDS" (decimals allowed): a fixed time a move until the next
// "level". Returns 0, changing nothing, when the argument is no time above 0.
int HandleMoveTime();
// "sd DEPTH": the deepest iteration until "new" or the next "sd". Returns 0,
// changing nothing, when the argument is no whole number of 1 or more.
int HandleDepthLimit();
void HandleTime();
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
