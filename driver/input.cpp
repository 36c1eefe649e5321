#include "driver/input.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/engine_state.h"
#include "driver/front_end.h"
#include "driver/input_queue.h"
#include "driver/settings.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/search.h"
#include "tablebase/egtb.h"
#include "tablebase/syzygy.h"

namespace {

// The line taken off the head of the queue, as the front end receives it.
char queuedLine[INPUT_QUEUE_LINE_SIZE];

bool HasCommandWord(const char* line) { return line[std::strspn(line, " \t\r\n\v\f")] != 0; }

}  // namespace

int ParseInteger(const char* text, int* value) {
    // strtol alone would also take leading blanks and an empty text.
    const char* digits = text + (text[0] == '-' || text[0] == '+' ? 1 : 0);
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return 0;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (*end != 0 || errno == ERANGE || number < INT_MIN || number > INT_MAX) return 0;
    *value = static_cast<int>(number);
    return 1;
}

void SetupConsole() {
    MakeOutputUnbuffered();
    IgnoreInterrupt();
}

void HandleQueuedLine() {
    std::snprintf(queuedLine, sizeof queuedLine, "%s", InputQueueHead());
    DropInputQueueHead();
    // The flag is down before the line is handled: a search that its
    // handler runs may put off another line.
    const int deferred = bDeferredCommand;
    bDeferredCommand = 0;
    if (!HasCommandWord(queuedLine)) return;
    LogPrintf("> Received %s", queuedLine);
    frontEnd->handleLine(queuedLine, deferred);
}

void HoldCommand() {
    bDeferredCommand = 1;
    ReturnToInputQueue();
}

void DeferCommand(void (*stop)()) {
    stop();
    HoldCommand();
}

void ReadAndDispatch() {
    if (!AwaitInputLine(frontEnd->lineDropped)) frontEnd->endOfInput();
    if (InputQueueHead() != nullptr) HandleQueuedLine();
}

void PollCommandInput() {
    // Once a command waits for the search to end, or the search is being
    // stopped, the lines after it wait their turn in the main loop.
    while (!bDeferredCommand && !SearchStopping()) {
        if (InputQueueHead() == nullptr && FillInputQueue(frontEnd->lineDropped) == 0) {
            if (InputEnded()) frontEnd->endOfInput();
            return;
        }
        HandleQueuedLine();
    }
}

void QuitEngine() {
    ShutDownSearchThreads();
    FreeHashTables();
    CloseLog();
    egtbShutdown();
    SyzygyStop();
    std::fflush(stdout);
    std::exit(0);
}
