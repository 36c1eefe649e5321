/*
 * Answers the engine's questions about clocks, folders, standard input and large memory with POSIX
 * calls. The functions keep no state of their own between calls, so the caller carries what a
 * later one needs: the folder string MakeFileView fills in, or the byte count given to
 * AllocateTableMemory. A file view runs through MakeFileView, AddToFileView, EmptyFileView and
 * RemoveFileView in that order. The line reader waits in ReadStdinBytes and asks StdinReadable
 * first when it must not block.
 */
#include "platform/platform.h"

#include <poll.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/stdin_source.h"

uint32_t TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Added up in 64 bits and then cut to 32, so the count wraps after about 49.7 days; unsigned
    // differences stay right across the wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000);
}

int64_t CalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

uint32_t ProcessMilliseconds() {
    return static_cast<uint32_t>(static_cast<uint64_t>(std::clock()) * 1000 / CLOCKS_PER_SEC);
}

void MakeDirectory(const char* path) { mkdir(path, 0755); }

int FileReadable(const char* path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file counts.
    return stat(path, &status) == 0 && S_ISREG(status.st_mode) && access(path, R_OK) == 0;
}

namespace {

const char* HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != 0) return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir[0] != 0 ? entry->pw_dir : nullptr;
}

}  // namespace

int UserConfigFolder(char folder[PATH_SIZE]) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = HomeFolder();
    // Starting at PATH_SIZE makes "no folder found" fail the same test as a path too long;
    // snprintf returns the length it needed, so 4095 characters still fit.
    int length = PATH_SIZE;
    if (configHome != nullptr && configHome[0] == '/') length = std::snprintf(folder, PATH_SIZE, "%s", configHome);
    else if (home != nullptr) length = std::snprintf(folder, PATH_SIZE, "%s/.config", home);
    if (length < PATH_SIZE) return 1;
    folder[0] = 0;
    return 0;
}

int IsDirectory(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode) ? 1 : 0;
}

const char* InstalledDataFolder(const char* built) { return built; }

const char* InstalledAdminFolder(const char* built) { return built; }

// "/a:/b" gives 2, a leading ":" gives 0, and a list without ":" gives its whole length.
size_t FolderListItemLength(const char* list) { return std::strcspn(list, ":"); }

namespace fs = std::filesystem;

int MakeFileView(const char* name, std::string* folder) {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) return 0;
    std::string pattern = (temporary / (std::string(name) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the six X's, so pattern then holds the real folder.
    if (mkdtemp(pattern.data()) == nullptr) return 0;
    *folder = pattern;
    return 1;
}

int FileViewHas(const std::string& folder, const std::string& name) {
    std::error_code error;
    // The link itself is examined, so one whose target has gone still counts.
    return fs::is_symlink(fs::symlink_status(fs::path(folder) / name, error)) ? 1 : 0;
}

int AddToFileView(const std::string& folder, const std::string& name, const std::string& path) {
    std::error_code error;
    // Fails when the name is taken, so the first file stays. A relative path would be resolved
    // from the view's folder, not the working directory.
    fs::create_symlink(path, fs::path(folder) / name, error);
    return error ? 0 : 1;
}

void EmptyFileView(const std::string& folder) {
    std::error_code walkError;
    std::error_code error;
    for (fs::directory_iterator entry(folder, walkError), end; !walkError && entry != end;
         entry.increment(walkError)) {
        // Removes the link, not its target; a failure here goes to error and does not end the
        // walk.
        fs::remove(entry->path(), error);
    }
}

void RemoveFileView(const std::string& folder) {
    std::error_code error;
    // Removes a directory only when it is empty, hence EmptyFileView first.
    fs::remove(folder, error);
}

void IgnoreInterrupt() { std::signal(SIGINT, SIG_IGN); }

void MakeOutputUnbuffered() { std::setvbuf(stdout, nullptr, _IONBF, 0); }

void MakeLineBuffered(FILE* file) { std::setvbuf(file, nullptr, _IOLBF, 0); }

int ReadStdinBytes(char* buffer, int size) {
    ssize_t got;
    do {
        got = read(STDIN_FILENO, buffer, static_cast<size_t>(size));
    } while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<int>(got) : 0;
}

int StdinReadable() {
    pollfd request{STDIN_FILENO, POLLIN, 0};
    // A hang-up also makes poll return 1, so a closed pipe counts as readable and the read then
    // reports the end.
    return poll(&request, 1, 0) > 0;
}

namespace {

constexpr size_t HUGE_PAGE_BYTES = size_t{2} << 20;

// The mask needs a power of two: 3 MB becomes 4 MB, and 4 MB stays.
constexpr size_t RoundUpToHugePage(size_t bytes) { return (bytes + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1); }

}  // namespace

int ThreadLimit() { return 0; }

void* AllocateTableMemory(size_t bytes) {
    const size_t length = RoundUpToHugePage(bytes);
    // Map one huge page more than needed and trim both ends to the boundary.
    void* mapped = mmap(nullptr, length + HUGE_PAGE_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    char* raw = static_cast<char*>(mapped);
    // If raw lies 0.5 MB past a boundary, head is 1.5 MB and the remaining 0.5 MB is cut from the
    // end.
    const size_t head = RoundUpToHugePage(reinterpret_cast<uintptr_t>(raw)) - reinterpret_cast<uintptr_t>(raw);
    if (head > 0) munmap(raw, head);
    if (head < HUGE_PAGE_BYTES) munmap(raw + head + length, HUGE_PAGE_BYTES - head);
    madvise(raw + head, length, MADV_HUGEPAGE);  // only advice: without huge pages the table still works
    return raw + head;
}

void FreeTableMemory(void* memory, size_t bytes) {
    // Rounding again gives the length kept after trimming.
    if (memory != nullptr) munmap(memory, RoundUpToHugePage(bytes));
}
