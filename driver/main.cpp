// Belvane: start-up and the main loop.
#include <cstdio>

#include "book/book.h"
#include "driver/arguments.h"
#include "driver/engine_state.h"
#include "driver/files.h"
#include "driver/game.h"
#include "driver/input.h"
#include "driver/options.h"
#include "driver/settings.h"
#include "driver/strength.h"
#include "driver/clock.h"
#include "driver/think_sequence.h"
#include "driver/thinking_output.h"
#include "search/hash.h"
#include "search/report.h"
#include "search/search.h"
#include "tablebase/egtb.h"

namespace {

void PrintBanner() {
    std::printf("\n");
    std::printf("#--------------------------------#\n");
    std::printf("# %s - %9s #\n", VERSION_LABEL, "(4/24/11)");
    std::printf("# %-30s #\n", "xboard protocol chess engine");
    char wordSize[32];
    // The width comes from the pointer size: 8 bytes give "64-bit version".
    std::snprintf(wordSize, sizeof wordSize, "%d-bit version", static_cast<int>(sizeof(void*) * 8));
    std::printf("# %-30s #\n", wordSize);
    std::printf("# %-30s #\n", "Gaviota tablebases, own books");
    std::printf("#--------------------------------#\n\n");
}

// The threads of the "threads=" setting; a count the machine does not allow
// keeps one.
void StartSearchThreads() {
    // SetThreads refuses a count outside 1 to MaxSearchThreads() and changes nothing, so the log
    // line is all that remains to do.
    if (SetThreads(threads)) return;
    LogPrintf("threads=%d is not 1 to %d: one thread searches\n", threads, MaxSearchThreads());
}

// The search polls input and the clock, and reports, through the driver.
void InstallSearchHooks() {
    // Each poll handles waiting input before it asks for the time left, and only the clock's
    // answer is returned. A command that stops the search does so through nEngineCommand instead.
    searchPollHook = [] {
        PollCommandInput();
        return TimeLeftToThink();
    };
    searchReports = {ReportNewBest, ReportRootMove, ReportLines};
}

[[noreturn]] void MainLoop() {
    for (;;) {
        std::fflush(stdout);
        if (nEngineMode == ENGINE_ANALYZING) {
            // Analysis follows whichever side is to move, so the engine's side is set again on
            // every pass.
            nComputerSide = nSideToMove;
            ThinkSequence();
        } else if (nComputerSide == nSideToMove) {
            ThinkSequence();
        }
        while (bDeferredCommand) HandleQueuedLine();
        // Tested afresh because the search or a deferred command may have changed the mode, the
        // side or the command. Blocking for input while the engine still has to think or ponder
        // would stall it.
        if (nEngineMode == ENGINE_ANALYZING || nEngineCommand == COMMAND_PONDER || nComputerSide == nSideToMove) {
            continue;
        }
        LogPrintf("waiting for input\n");
        ReadAndDispatch();
    }
}

}  // namespace

int main(int argc, char** argv) {
    int status = ReadArguments(argc, argv);
    if (status != START_ENGINE) return status;
    // These defaults come before ReadSettings so that the settings can replace them, whereas the
    // values assigned after OpenLog override whatever was read.
    logfile = 0;
    kibitz = 0;
    ReadSettings();
    OpenLog();
    bPost = 1;
    bPonder = 0;
    bXboardMode = 0;
    nThinkTime = 1000;
    nPollMask = 8191;
    PrintBanner();
    // In the xboard protocol, done=0 asks the interface to keep waiting for further feature lines.
    std::printf("feature done=0\n\n");
    if (AllocateTables() == nullptr) {
        std::printf("Unable to allocate hash table...exiting\n");
        return 0;
    }
    LoadBook(FindEngineFile);
    LogFileReport();
    egtbSelfTest(LogText);
    StartSyzygyTables();
    StartSearchThreads();
    SeedStrength();
    // Must follow AllocateTables, because a new game clears the hash tables.
    NewGame(gamePosition);
    bDeferredCommand = 0;
    nEngineMode = ENGINE_IDLE;
    nEngineCommand = COMMAND_NONE;
    SetupConsole();
    // The hooks have to be in place before MainLoop, which may start a search on any pass.
    InstallSearchHooks();
    ShowPrompt();
    MainLoop();
}
