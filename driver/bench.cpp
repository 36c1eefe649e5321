#include "driver/bench.h"

#include <cinttypes>
#include <cstdio>

#include "board/movegen.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/input.h"
#include "driver/options.h"
#include "driver/search_move.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/report.h"
#include "search/search.h"

const std::vector<std::string>& BenchPositions() {
    static const std::vector<std::string> positions = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
        "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
        "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
        "rnbqk2r/ppp1bppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR w KQkq - 4 5",
        "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQ1RK1 w - - 0 9",
        "2rq1rk1/pb2bppp/1pn1pn2/8/2pP4/P1N1PN2/1PQ1BPPP/R1BR2K1 w - - 0 13",
        "r1b2rk1/2q1bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP2PPP/R2Q1RK1 w - - 0 12",
        "r2qr1k1/1p1nbppp/p2pbn2/4p3/4P3/1NN1BP2/PPPQ2PP/2KR1B1R w - - 0 12",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
        "2r3k1/5ppp/8/8/8/8/5PPP/2R3K1 w - - 0 1",
        "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4",
        "6k1/pp3ppp/4p3/2P5/1P3P2/P3K1P1/7P/8 w - - 0 30",
        "8/8/4k3/8/2K5/8/3P4/8 w - - 0 1",
        "8/5k2/8/8/8/8/1R6/4K3 w - - 0 1",
        "8/8/8/8/8/6k1/4q3/7K b - - 0 1",
        "r5k1/5ppp/1p6/p1p5/7b/1PPrqPP1/1PQ4P/R4R1K b - - 0 1",
        "2kr3r/pp1q1ppp/5n2/1Nb5/2Pp1B2/7Q/P4PPP/1R3RK1 w - - 0 1",
        "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
        "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1",
        "r1b1kb1r/1pq2ppp/p1nppn2/8/3NP3/2N1B3/PPP1BPPP/R2QK2R w KQkq - 0 9",
        "8/3k4/8/3P4/3K4/8/8/8 w - - 0 1",
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
        "r1bqk2r/pp1nbppp/2p1pn2/3p4/2PP4/2NBPN2/PP3PPP/R1BQK2R w KQkq - 0 7",
        "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1",
    };
    return positions;
}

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

// What the bench adds up over its positions.
struct BenchTotals {
    uint64_t nodes = 0;
    uint32_t ms = 0;
    uint32_t cpuMs = 0;
};

// A whole number from low to high; 0 when text is none.
int ReadNumber(const char* text, int low, int high, int* value) {
    return ParseInteger(text, value) && *value >= low && *value <= high;
}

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

uint64_t PerSecond(uint64_t nodes, uint32_t ms) { return ms > 0 ? nodes * 1000 / ms : 0; }

// The totals. The last line, the nodes and the nodes per second, is the
// one the frameworks read; on a machine shared with other work the
// processor time is the steadier figure.
void PrintTotals(int depth, const BenchTotals& totals) {
    std::printf("depth %d, %zu positions, %" PRIu32 " ms (processor time %" PRIu32 " ms)\n", depth,
                BenchPositions().size(), totals.ms, totals.cpuMs);
    if (SearchThreadCount() > 1) std::printf("threads: %d\n", SearchThreadCount());
    std::printf("signature: %" PRIu64 "\n", totals.nodes);
    std::printf("nodes per processor second: %" PRIu64 "\n", PerSecond(totals.nodes, totals.cpuMs));
    std::printf("%" PRIu64 " nodes %" PRIu64 " nps\n", totals.nodes, PerSecond(totals.nodes, totals.ms));
    std::fflush(stdout);
}

// Every bench position on the table and threads set up; 0 when one cannot
// be set up.
int SearchBenchPositions(int depth) {
    BenchTotals totals;
    int index = 0;
    for (const std::string& fen : BenchPositions()) {
        if (!BenchPosition(++index, fen, depth, totals)) return 0;
    }
    PrintTotals(depth, totals);
    return 1;
}

}  // namespace

const char* ReadBenchLimits(const char* depthText, const char* threadsText, int* depth, int* threads) {
    static char fault[64];
    *depth = BENCH_DEFAULT_DEPTH;
    *threads = 1;
    if (depthText != nullptr && !ReadNumber(depthText, 1, MAX_PLY, depth)) {
        std::snprintf(fault, sizeof fault, "depth must be 1 to %d", MAX_PLY);
        return fault;
    }
    if (threadsText != nullptr && !ReadNumber(threadsText, 1, MaxSearchThreads(), threads)) {
        std::snprintf(fault, sizeof fault, "threads must be 1 to %d", MaxSearchThreads());
        return fault;
    }
    return nullptr;
}

int RunBench(int depth, int threads) {
    SetSearchThreads(threads);
    hashsize = DEFAULT_HASH_ENTRIES;
    if (AllocateHashTables() == nullptr) {
        std::fprintf(stderr, "cannot allocate the hash table\n");
        return 1;
    }
    const int done = SearchBenchPositions(depth);
    ShutDownSearchThreads();
    FreeHashTables();
    return done ? 0 : 1;
}

void RunBenchInSession(int depth, int threads) {
    ApplyPendingOptions();
    const int sessionThreads = SearchThreadCount();
    const SearchReports sessionReports = searchReports;
    searchReports = NO_REPORTS;
    SetSearchThreads(threads);
    SearchBenchPositions(depth);
    SetSearchThreads(sessionThreads);
    searchReports = sessionReports;
    GoIdle();
    NewGame(gamePosition);
    nComputerSide = 0;
}
