// belvane-bench search [depth] [threads]: the engine's own bench ("belvane
// bench"), for the builds that have no engine command line to run it from
// (the browser's bench runs in node).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/bench/bench.h"

namespace {

int RunSearchBench(const std::vector<std::string>& arguments) {
    if (arguments.size() > 2) {
        std::fprintf(stderr, "search takes a depth and a number of threads\n");
        return 2;
    }
    int depth = 0;
    int threads = 0;
    const char* fault = ReadBenchLimits(arguments.empty() ? nullptr : arguments[0].c_str(),
                                        arguments.size() < 2 ? nullptr : arguments[1].c_str(), &depth, &threads);
    if (fault != nullptr) {
        std::fprintf(stderr, "%s\n", fault);
        return 2;
    }
    return RunBench(depth, threads);
}

const int registered =
    RegisterBenchMode({"search", "[depth] [threads]: the engine's bench, as belvane bench runs it", RunSearchBench});

}  // namespace
