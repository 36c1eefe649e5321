// belvane-bench MODE [arguments]: runs one benchmark mode.
#include <cstdio>
#include <cstring>
#include <map>

#include "tools/bench/bench.h"

namespace {

// The map is built on the first call, because registrations from other files may run before the
// statics of this one.
std::map<std::string, BenchMode>& Modes() {
    static std::map<std::string, BenchMode> modes;
    return modes;
}

void PrintUsage(FILE* stream) {
    std::fprintf(stream, "usage: belvane-bench MODE [arguments]\nmodes:\n");
    for (const auto& [name, mode] : Modes()) std::fprintf(stream, "  %s %s\n", name.c_str(), mode.usage.c_str());
}

}  // namespace

int RegisterBenchMode(BenchMode mode) {
    // The name is copied first, since the move below takes the string out of mode.
    std::string name = mode.name;
    Modes()[name] = std::move(mode);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    // Unknown names must stop here, as the [] lookup below would insert an empty mode.
    if (argc < 2 || Modes().count(argv[1]) == 0) {
        PrintUsage(stderr);
        return 2;
    }
    std::vector<std::string> arguments(argv + 2, argv + argc);
    return Modes()[argv[1]].run(arguments);
}
