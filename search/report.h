// What the search tells the front end while it runs. The driver formats it
// in the dialect the front end speaks.
#pragma once

#include "search/types.h"

// The main thread's root found a new best move (annotation "", "?" on a
// fail low, "!" on a fail high); its line is the main thread's rootLine.
void ReportNewBest(int score, int side, const char* annotation);
// The main thread's root starts searching its number-th move (from 1).
void ReportRootMove(const Move& move, int number);
// An iteration that searched several lines ended: count lines, best first.
void ReportLines(const PvLine* lines, const int* scores, int count);
