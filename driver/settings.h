// Belvane.ini settings and the log.
#pragma once

#include <cstdio>

constexpr int EGTB_FOLDER_SIZE = 260;
constexpr int DEFAULT_HASH_ENTRIES = 8388608;  // 128 MB of 16-byte entries

extern int logfile;
extern int kibitz;
extern int resign;
extern int hashsize;  // entries
extern int egtbcompressiontype;
extern char egtbfolder[EGTB_FOLDER_SIZE];
extern FILE* logFile;

void ReadSettings();
// Creates logs/ and opens logs/Belvane-<seconds>.log when logfile is on
// (below the working folder, or the user's folder when that fails).
void OpenLog();
void CloseLog();
// Writes to the log when it is open.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes to the log (when open), then to standard output.
void Announce(const char* format, ...) __attribute__((format(printf, 1, 2)));
