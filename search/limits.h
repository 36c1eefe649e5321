// What one search may do, filled by the driver before it starts: from "go",
// or from the settings that "level", "st" and "sd" leave. The search reads
// only this record; a later command changes the user's settings, not the
// search under way.
#pragma once

#include <cstdint>

#include "board/position.h"

// Lines each iteration searches (several lines for analysts; 1 is the
// designed search), at most MAX_LINES.
constexpr int MAX_LINES = MAX_MOVES;

struct SearchLimits {
    int clock = 1;           // the budget comes from the clock, as "time" sets it
    uint64_t nodes = 0;      // stop once the threads have searched this many; 0: none
    int nodesFromDepth = 1;  // the node limit holds from this iteration on (1: from the start)
    int mate = 0;            // stop once a mate in this many moves is found; 0: none
    int lines = 1;           // lines searched in each iteration, 1 to MAX_LINES
    MoveList searchMoves{};  // the root moves the search may play; none listed: every legal move
    int depth = 0;           // the deepest iteration; 0: none
    int moveTime = 0;        // ms a move, a hard limit in place of the clock's budget; 0: none
    bool infinite = false;   // the search goes on until the front end stops it
    bool ponder = false;     // the search ponders until the front end's hit or stop
};
