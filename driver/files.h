// Where the engine finds its files. Each file is looked up on its own: in
// the working folder, then in the user's folder ($XDG_CONFIG_HOME/belvane,
// by default ~/.config/belvane; on Windows %APPDATA%\Belvane), then in the
// administrator's folder (/etc/belvane when installed; %ProgramData%\Belvane),
// then in the data folder (the installed books and settings, on Windows the
// program's own folder, or the folder that --datadir names).
#pragma once

#include <cstdio>

#include "platform/platform.h"

// The installed data folder, or the one --datadir names.
extern const char* dataFolder;
// The administrator's folder; only the tests point it elsewhere.
extern const char* adminFolder;

// Fills path with the first readable copy of name and returns 1; when there
// is none, with the working folder's path, and returns 0.
int FindEngineFile(const char* name, char path[PATH_SIZE]);
// Creates logs/name below the working folder, or below the user's folder
// when that fails, opened with "w+". Null when neither works.
FILE* CreateLogFile(const char* name);
// Writes to the log, once it is open, the lines of what was found or
// missed so far, and forgets them.
void LogFileReport();
