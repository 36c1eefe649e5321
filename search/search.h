// Alpha-beta search and iterative deepening.
#pragma once

#include <cstdint>

#include "board/position.h"

constexpr int MATE_SCORE = 32767;
constexpr int INFINITE_SCORE = 32768;
constexpr int MATE_BOUND = 32717;
constexpr int MAX_PLY = 50;
constexpr int SCORE_NONE = 57005;  // 0xDEAD

struct PvLine {
    int32_t count;
    Move moves[MAX_PLY];
};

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
