// The opening book.
#pragma once

#include "board/fen.h"
#include "platform/platform.h"

extern char bookPositionText[FEN_TEXT_SIZE];
extern char bookFrom[3];  // "E2", empty when the book has no move
extern char bookTo[3];

// Where a book file of the given name is: fills path, returns 1 when found.
using BookFileFinder = int (*)(const char* name, char path[PATH_SIZE]);

// The books answer in the first 60 plies of a game only.
constexpr int BOOK_PLY_LIMIT = 60;

void LoadBook(BookFileFinder find);
void BookProbe();
