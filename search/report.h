// What the search tells the front end while it runs, through functions the
// driver installs; the front end formats them in its own dialect.
#pragma once

#include "search/types.h"

struct SearchReports {
    // The main thread's root found a new best move (annotation "", "?" on a
    // fail low, "!" on a fail high); its line is the main thread's rootLine.
    void (*newBest)(int score, int side, const char* annotation);
    // The main thread's root starts searching its number-th move (from 1).
    void (*rootMove)(const Move& move, int number);
    // An iteration that searched several lines ended: count lines, best first.
    void (*lines)(const PvLine* lines, const int* scores, int count);
};

// Reports that tell nothing.
extern const SearchReports NO_REPORTS;
// NO_REPORTS until the driver installs its own.
extern SearchReports searchReports;
