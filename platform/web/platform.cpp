// The platform layer in a browser's Web Worker (emscripten). Standard input
// is the page's input ring, which the worker's script hands to the module as
// Module.belvaneInput (web/src/input-ring.js); standard output goes back to
// the page line by line through the module's print.
#include "platform/platform.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/stdin_source.h"

namespace {

// clang-format off
EM_JS(int, ReadInputRing, (char* buffer, int size), {
    return Module.belvaneInput.read(HEAPU8, buffer, size);
});
EM_JS(int, InputRingHoldsBytes, (), {
    return Module.belvaneInput.holdsBytes() ? 1 : 0;
});
// The threads the worker's script asks for (Module.belvaneThreads): the
// module starts with a pool of one Web Worker less, loaded before main, and
// a search thread takes one of them.
EM_JS(int, ThreadsOffered, (), {
    return Math.max(1, Module.belvaneThreads | 0);
});
// Under node (the bench) the process's own clock; a browser's worker has
// none and runs nothing but the engine, so there its wall clock serves.
EM_JS(double, ProcessClockMs, (), {
    return typeof process === "object" && process.cpuUsage ? process.cpuUsage().user / 1000 : performance.now();
});
// clang-format on

int StatMode(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 ? static_cast<int>(status.st_mode) : 0;
}

// Linear memory has no pages to align to; a cache line is enough.
constexpr size_t TABLE_ALIGNMENT = 64;

constexpr size_t RoundUpToAlignment(size_t bytes) { return (bytes + TABLE_ALIGNMENT - 1) & ~(TABLE_ALIGNMENT - 1); }

}  // namespace

uint32_t TickCount() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

int64_t CalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

uint32_t ProcessMilliseconds() { return static_cast<uint32_t>(static_cast<uint64_t>(ProcessClockMs())); }

// The module's file system is in memory and the engine keeps no log there.
void MakeDirectory(const char*) {}

int FileReadable(const char* path) { return S_ISREG(StatMode(path)) ? 1 : 0; }

// A page has no home folder: settings come from the module's data folder.
int UserConfigFolder(char folder[PATH_SIZE]) {
    folder[0] = 0;
    return 0;
}

int IsDirectory(const char* path) { return S_ISDIR(StatMode(path)) ? 1 : 0; }

const char* InstalledDataFolder(const char* built) { return built; }

const char* InstalledAdminFolder(const char* built) { return built; }

size_t FolderListItemLength(const char* list) { return std::strcspn(list, ":"); }

void IgnoreInterrupt() {}

void MakeOutputUnbuffered() { std::setvbuf(stdout, nullptr, _IONBF, 0); }

void MakeLineBuffered(FILE* file) { std::setvbuf(file, nullptr, _IOLBF, 0); }

int ReadStdinBytes(char* buffer, int size) { return ReadInputRing(buffer, size); }

int StdinReadable() { return InputRingHoldsBytes(); }

// A thread beyond the pool would need a Worker that loads while the engine's
// thread waits for it, and the engine's thread never returns to its event loop.
int ThreadLimit() { return ThreadsOffered(); }

void* AllocateTableMemory(size_t bytes) {
    void* memory = std::aligned_alloc(TABLE_ALIGNMENT, RoundUpToAlignment(bytes));
    if (memory != nullptr) std::memset(memory, 0, RoundUpToAlignment(bytes));
    return memory;
}

void FreeTableMemory(void* memory, size_t) { std::free(memory); }
