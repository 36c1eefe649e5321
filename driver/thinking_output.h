// Thinking lines and kibitz.
#pragma once

void PrintThinking(int score, int side, const char* annotation, int kibitzFlag);
