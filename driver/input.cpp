#include "driver/input.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/engine_state.h"
#include "driver/settings.h"
#include "driver/uci.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/search.h"
#include "tablebase/egtb.h"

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

bool EndsLine(const char* piece) {
    const size_t length = std::strlen(piece);
    return length > 0 && piece[length - 1] == '\n';
}

// A whole UCI line. A longer one is read to its end and dropped: a cut
// "position" command would set up another position.
int ReadUciLine() {
    if (!StdinReadLine(uciLine, UCI_LINE_SIZE)) return -1;
    if (std::strlen(uciLine) < UCI_LINE_SIZE - 1 || EndsLine(uciLine)) return TakeCommandWord(uciLine);
    do {
        if (!StdinReadLine(uciLine, UCI_LINE_SIZE)) return -1;
    } while (!EndsLine(uciLine));
    LogPrintf("> Received a line longer than %d characters, dropped\n", UCI_LINE_SIZE - 1);
    std::printf("info string line longer than %d characters ignored\n", UCI_LINE_SIZE - 1);
    uciLine[0] = 0;
    return 0;
}

}  // namespace

void SetupConsole() {
    MakeOutputUnbuffered();
    IgnoreInterrupt();
}

int InputPending() { return StdinLinePending((bUciMode ? UCI_LINE_SIZE : INPUT_LINE_SIZE) - 1); }

int ReadLine(int mayBlock) {
    if (!mayBlock && !InputPending()) return 0;
    if (bUciMode) return ReadUciLine();
    if (!StdinReadLine(inputLine, INPUT_LINE_SIZE)) return -1;
    // An empty line, or one of blanks only, carries no command.
    return TakeCommandWord(inputLine);
}

void DispatchCommand() {
    if (!bCommandSeen && std::strcmp(commandWord, "uci") == 0) {
        bUciMode = 1;
        std::snprintf(uciLine, sizeof uciLine, "%s", inputLine);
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
    const int result = ReadLine(1);
    // The end of input ends the engine as "quit" does.
    if (result < 0) {
        if (bUciMode) UciQuit();
        else QuitEngine();
    }
    if (result > 0) DispatchCommand();
}

void PollCommandInput() {
    // Lines after a command put off until the search ends wait their turn.
    if (!bDeferredCommand && InputPending()) ReadAndDispatch();
}

void QuitEngine() {
    ShutDownSearchThreads();
    FreeHashTables();
    CloseLog();
    egtbShutdown();
    std::fflush(stdout);
    std::exit(0);
}
