// Thinking lines and kibitz.
#pragma once

#include "search/types.h"

// The thinking line of the main thread's rootLine.
void PrintThinking(int score, int side, const char* annotation, int kibitzFlag);
// What the search reports, as thinking lines.
void ShowNewBest(int score, int side, const char* annotation);
void ShowLines(const PvLine* lines, const int* scores, int count);
// The thinking line of the given line.
void PrintThinkingLine(int score, int side, const char* annotation, int kibitzFlag, const PvLine& line);
