// Belvane.ini settings and the log.
#pragma once

#include <cstdio>

#include "search/hash.h"
#include "tablebase/egtb.h"


extern int logfile;
extern int kibitz;
extern int resign;
// The highest resign threshold an option takes: no score lies beyond it.
constexpr int MAX_RESIGN_THRESHOLD = 32767;
extern int threads;  // search threads
extern FILE* logFile;

// Reads Belvane.ini (found as FindEngineFile finds it); 0 when there is none.
int ReadSettings();
// Allocates the hash tables of hashsize entries, as the log records.
void* AllocateTables();
// The most megabytes a hash size may name (it is rounded down as below).
constexpr int MAX_HASH_MEGABYTES = 4095;
// Megabytes made a power of two (rounding down), as 16-byte entries: 1 to
// 2048 MB; 0 for sizes that reduce to nothing (0, negative, 4096 and above).
int HashEntriesForMegabytes(int megabytes);
// Creates logs/ and opens logs/Belvane-<seconds>.log when logfile is on
// (below the working folder, or the user's folder when that fails).
void OpenLog();
void CloseLog();
// Writes to the log when it is open.
// One text to the log as it is.
void LogText(const char* text);
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes to the log (when open), then to standard output.
void Announce(const char* format, ...) __attribute__((format(printf, 1, 2)));
