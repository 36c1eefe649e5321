// Belvane.ini settings and the log.
#pragma once

#include <cstdio>

constexpr int EGTB_FOLDER_SIZE = 260;
constexpr int ENTRIES_PER_MEGABYTE = 65536;   // 16-byte entries
constexpr int DEFAULT_HASH_ENTRIES = 8388608;  // 128 MB

extern int logfile;
extern int kibitz;
extern int resign;
extern int hashsize;  // entries
extern int egtbcompressiontype;
extern char egtbfolder[EGTB_FOLDER_SIZE];
extern int threads;  // search threads
extern FILE* logFile;

void ReadSettings();
// Megabytes made a power of two (rounding down), as 16-byte entries: 1 to
// 2048 MB; 0 for sizes that reduce to nothing (0, negative, 4096 and above).
int HashEntriesForMegabytes(int megabytes);
// Creates logs/ and opens logs/Belvane-<seconds>.log when logfile is on
// (below the working folder, or the user's folder when that fails).
void OpenLog();
void CloseLog();
// Writes to the log when it is open.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes to the log (when open), then to standard output.
void Announce(const char* format, ...) __attribute__((format(printf, 1, 2)));
