// The book files: key tables and the tournament book in memory.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr char KEY_FILE_NAMES[2][12] = {"random1.bin", "random2.bin"};
constexpr int BOOK_NAME_SIZE = PATH_SIZE;

// The tournament book and its end record of two 0xFF bytes.
constexpr int TOURNAMENT_BUFFER_SIZE = 100000;
constexpr int TOURNAMENT_MAX_BYTES = TOURNAMENT_BUFFER_SIZE - 2;
constexpr uint8_t BOOK_END_BYTE = 0xFF;

constexpr uint8_t BOOK_STATUS_OK = 0;
constexpr uint8_t BOOK_STATUS_NO_KEY_FILE = 1;
constexpr uint8_t BOOK_STATUS_NO_MAIN_BOOK = 2;
constexpr uint8_t BOOK_STATUS_BAD_POSITION = 3;

extern uint8_t bookStatus;
// Paths of the books as found by the file lookup.
extern char tournamentBookName[BOOK_NAME_SIZE];
extern char mainBookName[BOOK_NAME_SIZE];
extern uint8_t tournamentBook[TOURNAMENT_BUFFER_SIZE];
// Bytes of whole records loaded, without the end record.
extern int tournamentBookBytes;
// Both key files were read whole; without them no position can be found.
extern int keyTablesLoaded;
