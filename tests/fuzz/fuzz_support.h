// Helpers shared by the fuzz targets: a private working folder and whole
// files written from fuzz input.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A property every input must keep; a failure names itself and aborts,
// which the fuzzer reports as a crash with the input that caused it.
#define FUZZ_REQUIRE(condition)                                                        \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (0)

namespace fuzz {

// Makes a fresh folder under /tmp and returns its path.
inline std::string MakeTempFolder(const char* tag) {
    std::string pattern = std::string("/tmp/belvane-fuzz-") + tag + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

inline void WriteFile(const std::string& path, const uint8_t* bytes, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(bytes, 1, size, file) != size) std::abort();
    std::fclose(file);
}

inline void CopyFile(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) std::abort();
    FILE* out = std::fopen(to.c_str(), "wb");
    if (out == nullptr) std::abort();
    char chunk[4096];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, in)) > 0) std::fwrite(chunk, 1, count, out);
    std::fclose(in);
    std::fclose(out);
}

// Runs the engine in a private folder during each input, so that the
// fuzzer's own relative paths (corpus, artifacts) keep their meaning.
struct WorkingFolder {
    std::string path;
    int home = -1;

    void Enter() {
        home = open(".", O_RDONLY | O_DIRECTORY);
        if (home < 0 || chdir(path.c_str()) != 0) std::abort();
    }
    void Leave() {
        if (fchdir(home) != 0) std::abort();
        close(home);
    }
};

// The engine's protocol output is of no interest while fuzzing.
inline void SilenceStandardOutput() {
    std::fflush(stdout);
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) std::abort();
    close(null);
}

}  // namespace fuzz
