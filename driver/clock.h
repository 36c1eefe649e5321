// Time control and search limits: "level", "st", "sd", "time" and the
// search's time test.
#pragma once

#include <cstdint>

// Limits of a search beyond the clock, "st" and "sd" (UCI "go"); 0 where
// there is none.
struct SearchLimits {
    int clock;          // the budget comes from the clock, as "time" sets it
    uint64_t nodes;     // stop once the threads have searched this many nodes
    int mateMoves;      // stop once a mate in this many moves is found
};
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
