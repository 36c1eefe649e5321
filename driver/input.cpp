#include "driver/input.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/input_queue.h"
#include "driver/settings.h"
#include "driver/uci.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/search.h"
#include "tablebase/egtb.h"
#include "tablebase/syzygy.h"

char inputLine[INPUT_LINE_SIZE];
char uciLine[UCI_LINE_SIZE];
char commandWord[INPUT_LINE_SIZE];
int bUciMode = 0;

namespace {

int bCommandSeen = 0;

// The first word of line into commandWord; 0 when the line has none.
int TakeCommandWord(const char* line) {
    char word[INPUT_LINE_SIZE];
    if (std::sscanf(line, INPUT_WORD, word) != 1) return 0;
    LogPrintf("> Received %s", line);
    std::snprintf(commandWord, sizeof commandWord, "%s", word);
    return 1;
}

// xboard lines are read in pieces of at most 255 characters; UCI lines hold
// whole games ("position startpos moves ..."), and a longer one is dropped:
// a cut "position" command would set up another position.
LineRule CurrentLineRule() { return bUciMode ? LineRule{UCI_LINE_SIZE, 0} : LineRule{INPUT_LINE_SIZE, 1}; }

// Takes the line at the head of the queue into the dialect's line and
// commandWord; 1 when it holds a command word.
int TakeQueuedLine() {
    char* line = bUciMode ? uciLine : inputLine;
    const size_t size = bUciMode ? sizeof uciLine : sizeof inputLine;
    std::snprintf(line, size, "%s", InputQueueHead());
    DropInputQueueHead();
    return TakeCommandWord(line);
}

// The end of input ends the engine as "quit" does.
void EndOfInput() {
    if (bUciMode) UciQuit();
    else QuitEngine();
}

bool SearchStopping() { return nEngineCommand == COMMAND_MOVE_NOW || nEngineCommand == COMMAND_ABORT; }

}  // namespace

void SetupConsole() {
    MakeOutputUnbuffered();
    IgnoreInterrupt();
}

void HandleQueuedLine() {
    if (TakeQueuedLine()) DispatchCommand();
}

void HoldCommand() {
    bDeferredCommand = 1;
    ReturnToInputQueue();
}

void DeferCommand(int command) {
    nEngineCommand = command;
    HoldCommand();
}

void DispatchCommand() {
    if (!bCommandSeen && std::strcmp(commandWord, "uci") == 0) {
        bUciMode = 1;
        std::snprintf(uciLine, sizeof uciLine, "%s", inputLine);
    } else if (!bCommandSeen) {
        // The start-up game's hello, once the run is known to speak xboard.
        GreetOpponent();
    }
    bCommandSeen = 1;
    if (bUciMode) UciCommand();
    else HandleCommand();
}

void ShowPrompt() {
    if (bXboardMode || bUciMode) return;
    std::printf("> ");
    std::fflush(stdout);
}

const char* CommandArgument() {
    static char argument[INPUT_LINE_SIZE];
    const char* text = inputLine + std::strspn(inputLine, " \t");
    text += std::strcspn(text, " \t\r\n");
    text += std::strspn(text, " \t");
    std::snprintf(argument, sizeof argument, "%s", text);
    size_t length = std::strlen(argument);
    while (length > 0 && std::strchr(" \t\r\n", argument[length - 1]) != nullptr) argument[--length] = 0;
    return argument;
}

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

void RefuseCommand(const char* reason) {
    const int length = static_cast<int>(std::strcspn(inputLine, "\r\n"));
    Announce("Error (%s): %.*s\n", reason, length, inputLine);
}

void NotHandledWhileBusy() {
    Announce("%s command not handled while engine is %s\n", commandWord,
             nEngineMode == ENGINE_ANALYZING ? "analyzing" : "thinking");
}

void ReadAndDispatch() {
    if (!AwaitInputLine(CurrentLineRule())) EndOfInput();
    if (InputQueueHead() != nullptr) HandleQueuedLine();
}

void PollCommandInput() {
    // Once a command waits for the search to end, or the search is being
    // stopped, the lines after it wait their turn in the main loop.
    while (!bDeferredCommand && !SearchStopping()) {
        if (InputQueueHead() == nullptr && FillInputQueue(CurrentLineRule()) == 0) {
            if (InputEnded()) EndOfInput();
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
