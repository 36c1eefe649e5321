// The main thread's poll at a node: input, then the time test.
#include "driver/clock.h"
#include "driver/input.h"
#include "search/node.h"

int PollAtNode(SearchThread& thread) {
    PollCommandInput();
    if (!TimeLeftToThink() && nEngineCommand != COMMAND_ABORT) {
        nEngineCommand = COMMAND_MOVE_NOW;
        return 1;
    }
    return SearchStopped(thread);
}
