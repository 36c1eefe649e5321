// The search as the driver sees it: one iteration of iterative deepening
// and the results it leaves.
#pragma once

#include <cstdint>

#include "search/types.h"

extern uint32_t nodeCount;
extern int nullMoveAllowed;
extern PvLine rootLine;
extern PvLine previousLine;
extern int iterationScore;
extern int previousScore;
extern int rootFailedLow;
extern int rootFailedHigh;

// One iteration at depth nIterDepth; returns its score (0 when aborted).
int SearchIteration();
// 1 when searchSide has a queen, rook, bishop or knight in pieceTypeCounts.
int SideHasPieces();
