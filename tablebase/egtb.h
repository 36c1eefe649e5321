// The tablebase service as the engine sees it.
#pragma once

// Positions with at most this many pieces are scored by the tablebases.
constexpr int TABLEBASE_PIECES = 5;

extern int egtbAvailable;

// Builds the folder list, initialises the service and runs the three test probes.
int egtbSelfTest();
// Tablebase score of searchPosition for the side to move: 32767 - plies for
// a win, plies - 32767 for a loss, 0 for a draw, 1 for no answer.
int egtbProbeScore(int cacheOnly);
void egtbShutdown();
