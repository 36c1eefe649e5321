// The main thread's poll at a node: input and the time test, through the
// driver's hook.
#include "search/node.h"

int PollAtNode(SearchThread& thread) {
    if (searchPollHook != nullptr && !searchPollHook() && nEngineCommand != COMMAND_ABORT) {
        nEngineCommand = COMMAND_MOVE_NOW;
        return 1;
    }
    return SearchStopped(thread);
}
