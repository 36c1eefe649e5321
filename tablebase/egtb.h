// The tablebase service as the engine sees it.
#pragma once

// Positions with at most this many pieces are scored by the tablebases.
constexpr int TABLEBASE_PIECES = 5;

constexpr int EGTB_FOLDER_SIZE = 260;

extern int egtbAvailable;
// The service's settings: the compression scheme of the files and the
// folders holding them (separated by ";").
extern int egtbcompressiontype;
constexpr int MAX_COMPRESSION_SCHEME = 9;  // egtbcompressiontype is 0 (none) to this
extern char egtbfolder[EGTB_FOLDER_SIZE];

// Builds the folder list, initialises the service and runs the three test
// probes; what it finds goes line by line to log.
int egtbSelfTest(void (*log)(const char* line));
// Tablebase score of searchPosition for the side to move: 32767 - plies for
// a win, plies - 32767 for a loss, 0 for a draw, 1 for no answer.
int egtbProbeScore(int cacheOnly);
void egtbShutdown();
