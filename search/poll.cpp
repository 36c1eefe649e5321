// Node entry: the node counter, and on the main thread the input poll and
// the time test.
#include "driver/clock.h"
#include "driver/input.h"
#include "search/node.h"

int EnterNode(SearchThread& thread) {
    const uint32_t nodes = thread.nodeCount.load(std::memory_order_relaxed) + 1;
    thread.nodeCount.store(nodes, std::memory_order_relaxed);
    if (thread.isMain && (nodes & static_cast<uint32_t>(nPollMask)) == 0) {
        PollCommandInput();
        if (!TimeLeftToThink() && nEngineCommand != COMMAND_ABORT) {
            nEngineCommand = COMMAND_MOVE_NOW;
            return 1;
        }
    }
    return SearchStopped(thread);
}
