#include "search/control.h"

#include "search/report.h"

std::atomic<int> nEngineMode = ENGINE_IDLE;
std::atomic<int> nEngineCommand = COMMAND_NONE;
int nPollMask = 8191;
int nIterDepth = 0;
Move bestMove;
SearchPollHook searchPollHook = nullptr;

namespace {

void IgnoreNewBest(int, int, const char*) {}
void IgnoreRootMove(const Move&, int) {}
void IgnoreLines(const PvLine*, const int*, int) {}

}  // namespace

SearchReports searchReports = {IgnoreNewBest, IgnoreRootMove, IgnoreLines};
