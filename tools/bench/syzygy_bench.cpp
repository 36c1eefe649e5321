// belvane-bench syzygy [depth] [folder] [rounds]: the search's speed in
// endgames of at most five pieces with the Syzygy tables off and on, run
// side by side: each position is searched without tables, then with them,
// in every round, so that the two measure under the same load. Prints the
// nodes, the processor time, the nodes per processor second and the table
// hits of each side.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "driver/game.h"
#include "driver/settings.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/search.h"
#include "tablebase/syzygy.h"
#include "tools/bench/bench.h"

namespace {

constexpr int DEFAULT_DEPTH = 12;
constexpr int DEFAULT_ROUNDS = 3;
constexpr const char* DEFAULT_FOLDER = "../shared/syzygy";

// Endgames of three to five pieces with captures and pawn moves within reach.
const char* const ENDGAMES[] = {
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",         // KRPvKR, Lucena
    "3k4/R7/7r/2KP4/8/8/8/8 b - - 0 1",           // KRPvKR, Philidor
    "8/8/4k3/8/2KP4/8/r7/3R4 w - - 0 1",          // KRPvKR
    "8/8/8/3k4/8/8/2r4Q/4K3 w - - 0 1",           // KQvKR
    "8/8/8/4k3/2B5/8/1r6/R3K3 w - - 0 1",         // KRBvKR
    "8/8/8/4k3/8/2N5/r7/R3K3 w - - 0 1",          // KRNvKR
    "8/8/3k4/8/8/8/r7/R3K2R w - - 0 1",           // KRRvKR
    "6k1/8/8/8/8/8/r7/3QK2R w - - 0 1",           // KQRvKR
    "8/5k2/8/3p4/3P4/8/2K5/8 w - - 0 1",          // KPvKP
    "8/8/8/8/5k2/8/4p3/K6R w - - 0 1",            // KRvKP
    "8/8/8/8/8/2k5/8/K1NB4 w - - 0 1",            // KBNvK
    "8/8/8/3k4/8/8/3PP3/4K3 w - - 0 1",           // KPPvK
};

struct Side {
    uint64_t nodes = 0;
    uint64_t cpuMs = 0;
    uint64_t hits = 0;
};

void NoLog(const char*) {}
void PrintLog(const char* text) { std::fputs(text, stderr); }

// One search of the position: its nodes, processor time and hits added to side.
bool Measure(const char* fen, int depth, Side& side) {
    if (SetUpGame(fen) != 0) {
        std::fprintf(stderr, "bad position: %s\n", fen);
        return false;
    }
    SyzygyClearHits();
    int score = 0;
    const uint32_t cpuStart = ProcessMilliseconds();
    const uint64_t nodes = SearchToDepth(depth, &score);
    const uint32_t cpuMs = ProcessMilliseconds() - cpuStart;
    side.nodes += nodes;
    side.cpuMs += cpuMs;
    side.hits += SyzygyHits();
    return true;
}

uint64_t PerSecond(uint64_t count, uint64_t ms) { return ms > 0 ? count * 1000 / ms : 0; }

void PrintSide(const char* name, const Side& side) {
    std::printf("%-4s %12" PRIu64 " nodes  %7" PRIu64 " ms  %9" PRIu64 " nodes/s  %10" PRIu64 " tbhits\n", name,
                side.nodes, side.cpuMs, PerSecond(side.nodes, side.cpuMs), side.hits);
}

int RunSyzygyBench(const std::vector<std::string>& arguments) {
    const int depth = arguments.empty() ? DEFAULT_DEPTH : std::atoi(arguments[0].c_str());
    const std::string folder = arguments.size() < 2 ? DEFAULT_FOLDER : arguments[1];
    const int rounds = arguments.size() < 3 ? DEFAULT_ROUNDS : std::atoi(arguments[2].c_str());
    if (depth < 1 || depth > MAX_PLY || rounds < 1) {
        std::fprintf(stderr, "depth must be 1 to %d, rounds at least 1\n", MAX_PLY);
        return 2;
    }
    hashsize = DEFAULT_HASH_ENTRIES;
    if (AllocateHashTables() == nullptr) {
        std::fprintf(stderr, "cannot allocate the hash table\n");
        return 1;
    }
    if (!SyzygyStart(folder.c_str(), PrintLog) || SyzygyLargest() < 5) {
        std::fprintf(stderr, "no 5-piece Syzygy tables in %s\n", folder.c_str());
        return 1;
    }
    Side off;
    Side on;
    for (int round = 0; round < rounds; ++round) {
        for (const char* fen : ENDGAMES) {
            SyzygyStart("", NoLog);
            if (!Measure(fen, depth, off)) return 1;
            SyzygyStart(folder.c_str(), NoLog);
            if (!Measure(fen, depth, on)) return 1;
        }
    }
    SyzygyStop();
    FreeHashTables();
    std::printf("depth %d, %zu endgames, %d rounds, processor time\n", depth, std::size(ENDGAMES), rounds);
    PrintSide("off", off);
    PrintSide("on", on);
    return 0;
}

const int registered = RegisterBenchMode(
    {"syzygy", "[depth] [folder] [rounds]: search speed in 5-piece endgames, Syzygy tables off and on",
     RunSyzygyBench});

}  // namespace
