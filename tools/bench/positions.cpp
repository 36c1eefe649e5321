// belvane-bench positions: the FEN texts of the bench positions, one a
// line, for runs of other engines on the same positions.
#include <cstdio>

#include "tools/bench/bench.h"

namespace {

// belvane-bench positions: the FEN texts, one a line, for runs of other
// engines on the same positions.
int PrintPositions(const std::vector<std::string>&) {
    // Only the bare texts go to standard output, with no numbers or heading, so another program
    // can read them line by line.
    for (const std::string& fen : BenchPositions()) std::printf("%s\n", fen.c_str());
    return 0;
}

const int registered =
    RegisterBenchMode({"positions", ": the FEN of every bench position, one a line", PrintPositions});

}  // namespace
