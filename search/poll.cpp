// Node entry: the node counter, the input poll and the time test.
#include "driver/clock.h"
#include "driver/input.h"
#include "search/node.h"
#include "search/search.h"

int EnterNode() {
    ++nodeCount;
    if ((nodeCount & static_cast<uint32_t>(nPollMask)) == 0) {
        PollCommandInput();
        if (!TimeLeftToThink() && nEngineCommand != COMMAND_ABORT) {
            nEngineCommand = COMMAND_MOVE_NOW;
            return 1;
        }
    }
    return SearchStopped();
}
