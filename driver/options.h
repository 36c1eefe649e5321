// The engine's settings that a front end may change at run time, as
// operations that every protocol dialect calls. Their start-up values come
// from Belvane.ini.
#pragma once

// The engine plays from its own book; on at start-up.
extern int ownBook;
// The lines each search looks for (MultiPV); 1 at start-up.
extern int multiPv;

// The setters that can refuse return 1 when they took the value and 0 when
// they refused it; a refused value changes nothing.

// Transposition table size in megabytes, rounded as "hashsize=" is (1 to
// MAX_HASH_MEGABYTES are taken). Reallocating clears the table; it happens
// at once when no search runs, otherwise before the next search starts.
int SetHashMegabytes(int megabytes);
// Tablebase folders separated by ";" or ","; each must be an existing
// folder; an empty text switches the tablebases off. The tablebase service
// restarts with them (its self-test writes its log lines again) at once
// when no search runs, otherwise once the search has ended or before the
// next one starts.
int SetTablebaseFolders(const char* folders);
// Syzygy table folders separated by ":" (on Windows also ";": platform.h's
// SyzygyFolderList); each must be an existing folder;
// an empty text closes the tables. The tables open again with them (their
// log lines written again) at once when no search runs, otherwise before
// the next search starts.
int SetSyzygyFolders(const char* folders);
// Opens the tables of syzygyPath, closing those open before; no search may
// be running.
void StartSyzygyTables();
// Tablebase compression scheme 0 to MAX_COMPRESSION_SCHEME; the service
// restarts as above.
int SetTablebaseCompression(int scheme);
// Search threads, 1 to MaxSearchThreads(); the threads start at once when
// no search runs, otherwise before the next search starts.
int SetThreads(int count);
// Logging on opens a log file as start-up does; off closes it.
void SetLogging(int on);
void SetKibitz(int on);
void SetResignThreshold(int centipawns);
void SetOwnBook(int on);

// Carries out what a running search held back. Called when none runs.
void ApplyPendingOptions();
