// The benchmark: one mode per measurement, each in a file of its own that
// registers itself with the mode table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct BenchMode {
    std::string name;
    std::string usage;
    std::function<int(const std::vector<std::string>& arguments)> run;
};

// Adds a mode; called from a static object in each mode's file.
int RegisterBenchMode(BenchMode mode);

// The fixed positions every mode measures on (FEN texts).
const std::vector<std::string>& BenchPositions();

// Iterations 1 to depth of the position set up, as the think sequence runs
// them in analysis, with no clock and no input; a position without a legal
// move ends after its first iteration. Returns the nodes of all threads.
uint64_t SearchToDepth(int depth, int* score);
