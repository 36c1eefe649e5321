// The state the driver and the search share, and the main thread's poll.
#include "search/control.h"

#include "search/node.h"
#include "search/report.h"

std::atomic<int> nEngineMode = ENGINE_IDLE;
std::atomic<int> nEngineCommand = COMMAND_NONE;
int nPollMask = 8191;
int nIterDepth = 0;
Move bestMove;
SearchPollHook searchPollHook = nullptr;

int PollAtNode(SearchThread& thread) {
    if (searchPollHook != nullptr) searchPollHook();
    return SearchStopped(thread);
}

namespace {

void IgnoreNewBest(int, int, const char*) {}
void IgnoreRootMove(const Move&, int) {}
void IgnoreLines(const PvLine*, const int*, int) {}

}  // namespace

const SearchReports NO_REPORTS = {IgnoreNewBest, IgnoreRootMove, IgnoreLines};
SearchReports searchReports = NO_REPORTS;
