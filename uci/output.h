// The lines the UCI dialect writes: each goes to standard output and to the
// log, as the xboard dialogue's do.
#pragma once

#include "search/types.h"

// One line (the line feed is added).
void UciSend(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A note for the front end: "info string TEXT".
void InfoString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "info depth ... pv ..." for a line of the search; multiPvIndex 0 leaves
// the multipv field out; bound is "", " lowerbound" or " upperbound".
void UciInfo(const PvLine& line, int score, int multiPvIndex, const char* bound);
// The score field: "cp X", or "mate N" in moves for the side to move.
void FormatUciScore(int score, char* text, int size);
// A move as UCI writes it: promotion letters in lower case.
char* UciMoveText(const Move& move, char* text);

// What the search reports, as "info" lines.
void UciNewBest(int score, const char* annotation);
void UciRootMove(const Move& move, int number);
void UciLines(const PvLine* lines, const int* scores, int count);
void UciIterationDone(int score);
