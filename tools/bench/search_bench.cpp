// belvane-bench search [depth] [threads]: fixed-depth searches over the
// bench positions. With one thread the total node count is the search's
// signature: a change that should not alter the search leaves it unchanged.
// With more, the helper threads search beside the main one, and the times
// are the time to reach the depth.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/settings.h"
#include "driver/search_move.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/search.h"
#include "tools/bench/bench.h"

namespace {

constexpr int DEFAULT_DEPTH = 10;

}  // namespace

// Analysis never runs out of time, and polls nothing. Kept out of line so
// that profilers can measure the searches alone.
[[gnu::noinline]] uint64_t SearchToDepth(int depth, int* score) {
    AnalyseWithoutPolls();
    ResetSearchClock();
    SearchThread& search = MainThread();
    static const SearchLimits limits = {};
    StartHelpers(limits);
    for (nIterDepth = 1; nIterDepth <= depth; ++nIterDepth) {
        *score = SearchIteration(limits);
        if (search.rootLine.count == 0 && search.previousLine.count == 0) break;
    }
    StopHelpers();
    return SearchedNodes();
}

namespace {

// What the bench run adds up over its positions.
struct BenchTotals {
    uint64_t nodes = 0;
    uint32_t ms = 0;
    uint32_t cpuMs = 0;
};

// Searches one position to depth and prints its line; 0 for a position the
// bench cannot set up.
int BenchPosition(int index, const std::string& fen, int depth, BenchTotals& totals) {
    // As "setboard" does it: a new game, which clears the search's tables, so
    // no result depends on the positions searched before.
    if (SetUpGame(fen.c_str()) != 0) {
        std::fprintf(stderr, "bad bench position %d: %s\n", index, fen.c_str());
        return 0;
    }
    int score = 0;
    const uint32_t start = TickCount();
    const uint32_t cpuStart = ProcessMilliseconds();
    const uint64_t nodes = SearchToDepth(depth, &score);
    const uint32_t ms = TickCount() - start;
    totals.nodes += nodes;
    totals.ms += ms;
    totals.cpuMs += ProcessMilliseconds() - cpuStart;
    char moveText[MOVE_TEXT_SIZE] = "none";
    if (MainThread().rootLine.count > 0) MoveToText(bestMove, moveText, 0);
    std::printf("%2d  %10" PRIu64 " nodes  %6" PRIu32 " ms  score %6d  best %s\n", index, nodes, ms, score, moveText);
    return 1;
}

void PrintTotals(int depth, int threads, const BenchTotals& totals) {
    std::printf("depth %d, %zu positions, %" PRIu32 " ms (processor time %" PRIu32 " ms)\n", depth,
                BenchPositions().size(), totals.ms, totals.cpuMs);
    if (threads > 1) std::printf("threads: %d\n", threads);
    std::printf("signature: %" PRIu64 "\n", totals.nodes);
    std::printf("nodes per second: %" PRIu64 "\n", totals.ms > 0 ? totals.nodes * 1000 / totals.ms : 0);
    // On a machine shared with other work the processor time is the steadier figure.
    std::printf("nodes per processor second: %" PRIu64 "\n", totals.cpuMs > 0 ? totals.nodes * 1000 / totals.cpuMs : 0);
}

int RunSearchBench(const std::vector<std::string>& arguments) {
    const int depth = arguments.empty() ? DEFAULT_DEPTH : std::atoi(arguments[0].c_str());
    if (depth < 1 || depth > MAX_PLY) {
        std::fprintf(stderr, "depth must be 1 to %d\n", MAX_PLY);
        return 2;
    }
    const int threads = arguments.size() < 2 ? 1 : std::atoi(arguments[1].c_str());
    if (threads < 1 || threads > MaxSearchThreads()) {
        std::fprintf(stderr, "threads must be 1 to %d\n", MaxSearchThreads());
        return 2;
    }
    SetSearchThreads(threads);
    hashsize = DEFAULT_HASH_ENTRIES;
    if (AllocateHashTables() == nullptr) {
        std::fprintf(stderr, "cannot allocate the hash table\n");
        return 1;
    }
    BenchTotals totals;
    int index = 0;
    for (const std::string& fen : BenchPositions()) {
        if (!BenchPosition(++index, fen, depth, totals)) return 1;
    }
    ShutDownSearchThreads();
    FreeHashTables();
    PrintTotals(depth, threads, totals);
    return 0;
}

const int registered =
    RegisterBenchMode({"search", "[depth] [threads]: fixed-depth search signature and speed", RunSearchBench});

}  // namespace
