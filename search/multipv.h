// The lines of a search that looks for several: the lines found in one
// iteration, and the merging that carries them into the next one.
#pragma once

#include "search/thread.h"

// One of the first count lines of set starts with move.
bool StartsALine(const Move& move, const LineSet& set, int count);

// Appends line and its score to set.
void AddLine(LineSet& set, const PvLine& line, int score);

// Makes lines.last the lines to report and follow, at most wanted of them
// (wanted <= MAX_LINES): this iteration's lines (lines.found), then those of
// the last iteration whose first move an interrupted iteration did not
// reach, best first; equal scores keep their order. Allocates nothing.
void MergeLines(RootLines& lines, int wanted);
