// The benchmark: one mode per measurement, each in a file of its own that
// registers itself with the mode table.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The positions every mode measures on, and the fixed-depth search: the
// engine's own bench's.
#include "driver/bench.h"

struct BenchMode {
    std::string name;
    std::string usage;
    std::function<int(const std::vector<std::string>& arguments)> run;
};

// Adds a mode; called from a static object in each mode's file.
int RegisterBenchMode(BenchMode mode);
