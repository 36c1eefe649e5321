// Thinking lines and kibitz.
#pragma once

#include "search/types.h"

// The thinking line of the main thread's rootLine.
void PrintThinking(int score, int side, const char* annotation, int kibitzFlag);
// The thinking line of the given line.
void PrintThinkingLine(int score, int side, const char* annotation, int kibitzFlag, const PvLine& line);
