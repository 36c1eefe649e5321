// The tablebase services in the browser: there are none. The Gaviota block
// decoders need liblzf and liblzma and the Syzygy probes libfathom, which
// the web build does not have, and the tables would not fit a page anyway.
#include "tablebase/egtb.h"
#include "tablebase/syzygy.h"

int egtbAvailable = 0;
int egtbcompressiontype = 4;
char egtbfolder[EGTB_FOLDER_SIZE];

int egtbSelfTest(void (*)(const char*)) { return 1; }

int egtbProbeScore(int) { return 1; }

void egtbShutdown() {}

std::string syzygyPath;
int syzygyProbeDepth = 1;
int syzygy50MoveRule = 1;
int syzygyProbeLimit = 7;

int SyzygyStart(const char* paths, void (*)(const char*)) { return paths[0] == 0; }

int SyzygyLargest() { return 0; }

void SyzygyStop() {}

int SyzygyProbeWdl(const Position&, int) { return SYZYGY_NO_ANSWER; }

int SyzygyScore(int, int, int) { return 0; }

int SyzygyRankRootMoves(const Position&, int, MoveList&, int, int, int, int*) { return 0; }

void SyzygyCountHit() {}

uint64_t SyzygyHits() { return 0; }

void SyzygyClearHits() {}
