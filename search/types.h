// The search's score constants and the principal-variation record, shared by
// every file of the search and by the driver.
#pragma once

#include <cstdint>

#include "board/position.h"

constexpr int MATE_SCORE = 32767;
constexpr int INFINITE_SCORE = 32768;
constexpr int MATE_BOUND = 32717;  // beyond it a score is a mate score
constexpr int MAX_PLY = 50;
constexpr int SCORE_NONE = 57005;  // 0xDEAD: no score yet

struct PvLine {
    int32_t count;
    Move moves[MAX_PLY];
};

// Killer moves are kept for the plies 0 to 51.
constexpr int KILLER_PLIES = 52;

struct KillerSlot {
    Move move;
    int32_t score;  // the search score of its cut-off
};
