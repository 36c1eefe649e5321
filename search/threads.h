// The helper threads' side of the pool: the root they all search, taken
// from the game when the search starts, since the game may change under a
// running search (a ponder hit remakes the last move).
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/thread.h"

struct SearchRoot {
    Position position;
    int side;
    int historyCount;
    uint32_t initialKey;
    int32_t whiteMaterial;
    int32_t blackMaterial;
    int pieceTotal;
    int32_t pieceTypeCounts[12];
    Move history[GAME_HISTORY_SIZE];
};

// The material sums, piece total and piece counts of this thread's search
// position, as the root holds them.
void LoadRootMaterial(const SearchRoot& root);
// A helper's search: iterations one deeper than the deepest any thread has
// completed, each dropped once another thread completes its depth, until
// its command stops it.
void SearchFromRoot(SearchThread& thread, const SearchRoot& root);
