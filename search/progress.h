// What the threads of one search know of each other's iterations: the
// deepest one completed, with its line and score, and the deepest one the
// helpers may search. A thread drops an iteration another has completed and
// goes on from the deepest line; the driver plays from the deepest line.
#pragma once

#include "search/types.h"

struct CompletedIteration {
    int depth;  // 0: none yet
    int score;
    PvLine line;
};

// A search starts: nothing completed yet.
void ResetProgress();
// A thread completed an iteration at depth with this line and score; kept
// when it is the deepest so far and holds a move.
void CompleteIteration(int depth, int score, const PvLine& line);
int DeepestCompletedDepth();
// The deepest completed iteration, copied.
CompletedIteration DeepestIteration();

// The deepest iteration the helpers may search, from the search's depth
// limit (0: none, MAX_PLY then).
void SetHelperDepthLimit(int depth);
int HelperDepthLimit();
