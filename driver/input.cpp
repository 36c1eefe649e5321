#include "driver/input.h"

#include <cstdio>
#include <cstdlib>

#include "driver/engine_state.h"
#include "driver/settings.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/search.h"
#include "tablebase/egtb.h"

char inputLine[INPUT_LINE_SIZE];
char commandWord[INPUT_LINE_SIZE];

void SetupConsole() {
    MakeOutputUnbuffered();
    IgnoreInterrupt();
}

int InputPending() { return StdinLinePending(); }

int ReadLine(int mayBlock) {
    if (!mayBlock && !InputPending()) return 0;
    if (!StdinReadLine(inputLine, INPUT_LINE_SIZE)) return -1;
    // An empty line, or one of blanks only, carries no command.
    char word[INPUT_LINE_SIZE];
    if (std::sscanf(inputLine, INPUT_WORD, word) != 1) return 0;
    LogPrintf("> Received %s", inputLine);
    std::snprintf(commandWord, sizeof commandWord, "%s", word);
    return 1;
}

void ShowPrompt() {
    if (bXboardMode) return;
    std::printf("> ");
    std::fflush(stdout);
}

void NotHandledWhileBusy() {
    Announce("%s command not handled while engine is %s\n", commandWord,
             nEngineMode == ENGINE_ANALYZING ? "analyzing" : "thinking");
}

void PollCommandInput() {
    if (!InputPending()) return;
    int result = ReadLine(1);
    if (result < 0) QuitEngine();
    if (result > 0) HandleCommand();
}

void QuitEngine() {
    ShutDownSearchThreads();
    FreeHashTables();
    CloseLog();
    egtbShutdown();
    std::fflush(stdout);
    std::exit(0);
}
