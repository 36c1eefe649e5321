// UCI's "go": its words become the limits of one search.
#pragma once

#include <climits>

#include "board/position.h"

// A clock that go did not give.
constexpr int NO_CLOCK = INT_MIN;

// What a "go" line asks for, each value within its bounds.
struct GoLimits {
    // A clock at or below 0 moves at once; the least int is taken as -INT_MAX.
    int whiteTime = NO_CLOCK;
    int blackTime = NO_CLOCK;
    int whiteIncrement = 0;
    int blackIncrement = 0;
    int movesToGo = 0;
    int depth = 0;
    int nodes = 0;
    int mate = 0;
    int moveTime = 0;
    MoveList searchMoves{};  // legal in the game position, each once; none: every move
    bool infinite = false;
    bool ponder = false;
    bool malformed = false;  // a field without its number
};

// The limits of a "go" line (its first word is "go"). An unknown word, a
// field without its number and a listed move that is not legal in the game
// position are each noted in an info string.
GoLimits ReadGo(const char* line);
// The search's limits, clock and mode for go; its lines are the MultiPV
// option's.
void SetLimits(const GoLimits& go);
