// The Syzygy tables at the root of a search: the moves that keep the
// tables' result, and the score the front ends are shown.
#pragma once

#include "search/limits.h"

// Clears the table hits. When the game position is in the tables, narrows
// limits.searchMoves to the moves of the best rank among those it lists
// (all legal moves when it lists none) and keeps the tables' score for the
// thinking output; otherwise leaves the limits as they are.
void PrepareSyzygyRoot(SearchLimits& limits);
// The score shown for a search score: the tables' score when the root is
// in the tables, unless the search found a mate for the same side.
int ShownScore(int score);
