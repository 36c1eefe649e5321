// Belvane: start-up, and the first command's choice of dialect.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "driver/arguments.h"
#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/files.h"
#include "driver/front_end.h"
#include "driver/game.h"
#include "driver/input.h"
#include "driver/main_loop.h"
#include "driver/options.h"
#include "driver/settings.h"
#include "driver/strength.h"
#include "search/hash.h"
#include "search/search.h"
#include "tablebase/egtb.h"
#include "uci/front_end.h"
#include "xboard/front_end.h"
#include "xboard/game_commands.h"
#include "xboard/input.h"

namespace {

// The banner's own label; front ends are shown BELVANE_NAME.
constexpr char VERSION_LABEL[] = "Belvane 0.85-32 QT";

void PrintBanner() {
    std::printf("\n");
    std::printf("#--------------------------------#\n");
    std::printf("# %s - %9s #\n", VERSION_LABEL, "(4/24/11)");
    std::printf("# %-30s #\n", "xboard protocol chess engine");
    char wordSize[32];
    std::snprintf(wordSize, sizeof wordSize, "%d-bit version", static_cast<int>(sizeof(void*) * 8));
    std::printf("# %-30s #\n", wordSize);
    std::printf("# %-30s #\n", "Gaviota tablebases, own books");
    std::printf("#--------------------------------#\n\n");
}

// The threads of the "threads=" setting; a count the machine does not allow
// keeps one.
void StartSearchThreads() {
    if (SetThreads(threads)) return;
    LogPrintf("threads=%d is not 1 to %d: one thread searches\n", threads, MaxSearchThreads());
}

// The first command chooses the dialect of the run: "uci" chooses UCI,
// anything else xboard, whose start-up game then says its hello.
void ChooseDialect(const char* line, int deferred) {
    char word[INPUT_WORD_SIZE];
    const bool uci = std::sscanf(line, INPUT_WORD, word) == 1 && std::strcmp(word, "uci") == 0;
    UseFrontEnd(uci ? UciFrontEnd() : XboardFrontEnd());
    if (!uci) GreetOpponent();
    frontEnd->handleLine(line, deferred);
}

// Until the first command, lines are read as xboard reads them.
FrontEnd ChoosingFrontEnd() {
    FrontEnd choosing = XboardFrontEnd();
    choosing.handleLine = ChooseDialect;
    return choosing;
}

// Settings, log, banner, tables, book, tablebases, threads and the first
// game, as the first command finds them; false when no hash table can be had.
bool StartUp() {
    logfile = 0;
    kibitz = 0;
    if (!ReadSettings()) std::printf("Belvane.ini initialization file not found!\n");
    OpenLog();
    bPost = 1;
    bPonder = 0;
    bXboardMode = 0;
    ResetClock();
    PrintBanner();
    std::printf("feature done=0\n\n");
    if (AllocateTables() == nullptr) return false;
    LoadBook(FindEngineFile);
    LogFileReport();
    egtbSelfTest(LogText);
    StartSyzygyTables();
    StartSearchThreads();
    SeedStrength();
    NewGame(gamePosition);
    GoIdle();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int status = ReadArguments(argc, argv);
    if (status != START_ENGINE) return status;
    if (!StartUp()) {
        std::printf("Unable to allocate hash table...exiting\n");
        return EXIT_FAILURE;
    }
    SetupConsole();
    InstallSearchPoll();
    static const FrontEnd choosing = ChoosingFrontEnd();
    UseFrontEnd(choosing);
    ShowPrompt();
    RunMainLoop();
}
