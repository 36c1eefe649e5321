// Fuzz target: the command interpreter on arbitrary input lines. The engine
// is set up as start-up leaves it (small hash table, the real three-piece
// tablebases of scheme 4, a new game, xboard mode), then the input is cut into
// lines as the line reader does (at most 255 characters, the line feed
// kept when it fits) and each line with a command word goes to
// HandleCommand. No search runs: the main loop is not entered, so "go" and
// "analyze" only change state. A command put off for a search is
// dispatched once more, as the main loop does after the search unwinds.
// Lines that would end the process ("quit", and "exit" outside analysis),
// perft deeper than 2 and "memory" above 1 MB are skipped. Each input runs
// in a private folder, where a log switched on by "option" lands; the
// settings that commands change are put back before the next input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/options.h"
#include "driver/settings.h"
#include "fuzz_support.h"
#include "search/hash.h"
#include "tablebase/egtb.h"
#include "tablebase/probe.h"
#include "xboard/commands.h"
#include "xboard/input.h"

namespace {

constexpr int MAX_PIECE = INPUT_LINE_SIZE - 1;
constexpr int SMALL_HASH_ENTRIES = 1 << 12;
constexpr int MAX_PERFT_DEPTH = 2;
constexpr int MAX_MEMORY_MB = 1;
constexpr char TABLEBASE_FOLDER[] = "/usr/share/gaviotatb/gtb4";
constexpr int TABLEBASE_SCHEME = 4;

void IgnoreLogLine(const char*) {}

// Length of the next piece the line reader would return.
size_t NextPieceLength(const uint8_t* data, size_t available) {
    size_t scan = available < size_t(MAX_PIECE) ? available : size_t(MAX_PIECE);
    const void* lineFeed = std::memchr(data, '\n', scan);
    if (lineFeed != nullptr) return size_t(static_cast<const uint8_t*>(lineFeed) - data) + 1;
    return scan;
}

bool Skipped() {
    if (std::strcmp(commandWord, "quit") == 0) return true;
    if (std::strcmp(commandWord, "exit") == 0) return nEngineMode != ENGINE_ANALYZING;
    char word[INPUT_WORD_SIZE];
    int number = 0;
    const bool numbered = std::sscanf(inputLine, INPUT_WORD " %d", word, &number) == 2;
    if (std::strcmp(commandWord, "perft") == 0) return numbered && number > MAX_PERFT_DEPTH;
    if (std::strcmp(commandWord, "memory") == 0) return numbered && number > MAX_MEMORY_MB;
    return false;
}

// As ReadLine: 1 when the piece holds a command word.
int TakeLine(const uint8_t* data, size_t length) {
    char piece[INPUT_LINE_SIZE];
    std::memcpy(piece, data, length);
    piece[length] = 0;
    return TakeCommandLine(piece);
}

fuzz::WorkingFolder folder;

void ResetEngineState() {
    SetLogging(0);
    kibitz = 0;
    resign = 0;
    ownBook = 1;
    ResetClock();
    GoIdle();
    bDeferredCommand = 0;
    nComputerSide = BLACK;
    bPost = 1;
    bPonder = 0;
    // "egtpath" restarts the service, whose five-piece test then fails.
    egtbAvailable = 1;
    NewGame(gamePosition);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceStandardOutput();
    folder.path = fuzz::MakeTempFolder("command");
    logfile = 0;
    kibitz = 0;
    hashsize = SMALL_HASH_ENTRIES;
    if (AllocateHashTables() == nullptr) std::abort();
    // Only the three-piece files are installed, so the five-piece self-test
    // fails; the service is up all the same, and "eval" is to probe it.
    egtbStartService(TABLEBASE_FOLDER, TABLEBASE_SCHEME, IgnoreLogLine);
    egtbAvailable = 1;
    bXboardMode = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    folder.Enter();
    ResetEngineState();
    size_t offset = 0;
    while (offset < size) {
        size_t length = NextPieceLength(data + offset, size - offset);
        int taken = TakeLine(data + offset, length);
        offset += length;
        if (!taken || Skipped()) continue;
        HandleCommand(0);
        if (!bDeferredCommand) continue;
        bDeferredCommand = 0;
        HandleCommand(1);
        FUZZ_REQUIRE(bDeferredCommand == 0);
    }
    SetLogging(0);
    folder.Leave();
    return 0;
}
