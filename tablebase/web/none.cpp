// The tablebase service in the browser: there is none. The Gaviota block
// decoders need liblzf and liblzma, which the web build does not have, and
// the tables would not fit a page anyway.
#include "tablebase/egtb.h"

int egtbAvailable = 0;

int egtbSelfTest() { return 1; }

int egtbProbeScore(int) { return -1; }

void egtbShutdown() {}
