// Start-up of the tablebase service from its settings.
#include "tablebase/egtb.h"
#include "tablebase/probe.h"

int egtbcompressiontype = 4;
char egtbfolder[EGTB_FOLDER_SIZE];

int egtbSelfTest(void (*log)(const char* line)) { return egtbStartService(egtbfolder, egtbcompressiontype, log); }
