// Mode "eval": static evaluations per second over the bench positions,
// full window, each position with either side to move.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "board/fen.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "tools/bench/bench.h"

namespace {

// With 30 positions and two sides this makes 12,000,000 evaluations.
constexpr int DEFAULT_REPETITIONS = 200000;
constexpr int32_t FULL_WINDOW = 32768;

int RunEvalBench(const std::vector<std::string>& arguments) {
    int repetitions = arguments.empty() ? DEFAULT_REPETITIONS : std::atoi(arguments[0].c_str());
    // atoi turns text that is not a number into 0, so this test rejects it along with zero and
    // negative counts.
    if (repetitions < 1) {
        std::fprintf(stderr, "repetitions must be a positive number\n");
        return 2;
    }
    int64_t evaluations = 0;
    int64_t scoreTotal = 0;  // sum of the scores from White's view: a signature of the evaluation
    auto start = std::chrono::steady_clock::now();
    // Two clocks run side by side: elapsed time includes waiting for other work on the machine,
    // processor time does not.
    const uint32_t cpuStart = ProcessMilliseconds();
    for (const std::string& fen : BenchPositions()) {
        if (ParseFen(fen.c_str(), searchPosition, nullptr) != 0) {
            std::fprintf(stderr, "bad bench position: %s\n", fen.c_str());
            return 1;
        }
        for (int side : {WHITE, BLACK}) {
            // This replaces the side named in the FEN, so both sides are measured on the same
            // board.
            searchSide = side;
            // Scores are from the view of the side to move, so Black's are negated before they are
            // added: 30 with Black to move counts as -30.
            int sign = side == WHITE ? 1 : -1;
            for (int i = 0; i < repetitions; ++i) scoreTotal += sign * Evaluate(-FULL_WINDOW, FULL_WINDOW);
            evaluations += repetitions;
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const uint32_t cpuMs = ProcessMilliseconds() - cpuStart;
    std::printf("evaluations %lld, score total %lld, %.3f s, %.0f evaluations/s\n",
                static_cast<long long>(evaluations), static_cast<long long>(scoreTotal), seconds,
                evaluations / seconds);
    // A very short run may end before the millisecond count advances, and the test then prints 0
    // instead of dividing by zero.
    std::printf("processor time %u ms, %.0f evaluations per processor second\n", cpuMs,
                cpuMs > 0 ? evaluations * 1000.0 / cpuMs : 0.0);
    return 0;
}

int registered = RegisterBenchMode({"eval", "[repetitions per position and side, default 200000]", RunEvalBench});

}  // namespace
