// Start-up of the tablebase service from the settings, reported in the log.
#include "driver/settings.h"
#include "tablebase/egtb.h"
#include "tablebase/probe.h"

namespace {

void LogLine(const char* text) { LogPrintf("%s", text); }

}  // namespace

int egtbSelfTest() { return egtbStartService(egtbfolder, egtbcompressiontype, LogLine); }
