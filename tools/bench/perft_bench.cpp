// Mode "perft": leaf counts and speed of move generation, make and unmake
// over the fixed positions.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "board/fen.h"
#include "board/rules.h"
#include "platform/platform.h"
#include "tools/bench/bench.h"

namespace {

// Each position takes the same path: its FEN is loaded into the shared searchPosition and
// searchSide, Perft counts from there, and the wall and processor time around that call join the
// totals. A rejected FEN ends the run with status 1 before the totals are printed.
constexpr int DEFAULT_DEPTH = 5;

// Sets up searchPosition as "setboard" sets up a game position.
bool SetUpSearchPosition(const std::string& fen) {
    if (SetUpPosition(fen.c_str(), searchPosition) != 0) return false;
    // The side to move is held outside the position, so it is copied separately, and only once the
    // FEN is accepted.
    searchSide = nSideToMove;
    return true;
}

int RunPerft(const std::vector<std::string>& arguments) {
    // Text without a leading number becomes 0 and fails the check below, while "6x" runs at depth
    // 6.
    int depth = arguments.empty() ? DEFAULT_DEPTH : std::atoi(arguments[0].c_str());
    if (depth < 1) {
        std::fprintf(stderr, "perft: depth must be 1 or more\n");
        return 2;
    }
    std::printf("perft depth %d\n", depth);
    uint64_t totalLeaves = 0;
    double totalMs = 0;
    uint32_t totalCpuMs = 0;
    int number = 0;
    for (const std::string& fen : BenchPositions()) {
        ++number;
        if (!SetUpSearchPosition(fen)) {
            std::fprintf(stderr, "perft: rejected FEN %s\n", fen.c_str());
            return 1;
        }
        auto start = std::chrono::steady_clock::now();
        const uint32_t cpuStart = ProcessMilliseconds();
        uint64_t leaves = Perft(depth);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Unsigned subtraction keeps the difference right even if the 32-bit counter wraps between
        // the readings.
        totalCpuMs += ProcessMilliseconds() - cpuStart;
        totalLeaves += leaves;
        totalMs += ms;
        std::printf("%2d %12llu leaves %9.1f ms  %s\n", number, static_cast<unsigned long long>(leaves), ms,
                    fen.c_str());
    }
    // Leaves per millisecond divided by 1000 are millions per second: 5000000 leaves in 250 ms
    // give 20.0.
    std::printf("total %llu leaves in %.0f ms, %.1f M leaves/s\n", static_cast<unsigned long long>(totalLeaves),
                totalMs, totalMs > 0 ? totalLeaves / totalMs / 1000.0 : 0.0);
    std::printf("processor time %u ms, %.1f M leaves per processor second\n", totalCpuMs,
                totalCpuMs > 0 ? static_cast<double>(totalLeaves) / totalCpuMs / 1000.0 : 0.0);
    return 0;
}

int registered = RegisterBenchMode({"perft", "[depth]  (default 5)", RunPerft});

}  // namespace
