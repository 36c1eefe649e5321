// The platform layer on Windows (built with MinGW-w64): clocks, files and
// folders, the console's signals, standard output and table memory. Paths
// are the process's code page, as the C library's files take them.
#include "platform/platform.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// 100-nanosecond units of a FILETIME in a millisecond.
constexpr uint64_t FILETIME_UNITS_PER_MS = 10000;

uint64_t FileTimeUnits(const FILETIME& time) {
    return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

DWORD Attributes(const char* path) { return GetFileAttributesA(path); }

bool NamesDirectory(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder of the running program, or null when it cannot be had.
const char* ProgramFolder() {
    static char folder[PATH_SIZE];
    const DWORD length = GetModuleFileNameA(nullptr, folder, PATH_SIZE);
    if (length == 0 || length >= PATH_SIZE) return nullptr;
    char* separator = std::strrchr(folder, '\\');
    if (separator == nullptr) return nullptr;
    *separator = 0;
    return folder;
}

// %ProgramData%\Belvane, or null without %ProgramData%.
const char* SharedSettingsFolder() {
    static char folder[PATH_SIZE];
    const char* programData = std::getenv("ProgramData");
    if (programData == nullptr || programData[0] == 0) return nullptr;
    const int length = std::snprintf(folder, PATH_SIZE, "%s\\%s", programData, USER_FOLDER_NAME);
    return length < PATH_SIZE ? folder : nullptr;
}

// Files and standard output are binary, so that lines end as the Linux
// build ends them, in "\n", which every front end and editor takes: from
// the banner on, which comes before MakeOutputUnbuffered, and in the log.
const bool binaryFiles = [] {
    _fmode = _O_BINARY;
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

}  // namespace

// QueryPerformanceCounter in milliseconds: GetTickCount moves in steps of
// 10 to 16 ms, which short searches and their "time" would show.
uint32_t TickCount() {
    static const int64_t frequency = [] {
        LARGE_INTEGER counts;
        QueryPerformanceFrequency(&counts);
        return counts.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const int64_t seconds = now.QuadPart / frequency;
    const int64_t rest = now.QuadPart % frequency;
    return static_cast<uint32_t>(seconds * 1000 + rest * 1000 / frequency);
}

int64_t CalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// The process's user and kernel time: the C library's clock() is the time
// since the start on Windows.
uint32_t ProcessMilliseconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return static_cast<uint32_t>((FileTimeUnits(kernel) + FileTimeUnits(user)) / FILETIME_UNITS_PER_MS);
}

void MakeDirectory(const char* path) { CreateDirectoryA(path, nullptr); }

int FileReadable(const char* path) {
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || NamesDirectory(attributes)) return 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(file);
    return 1;
}

int UserConfigFolder(char folder[PATH_SIZE]) {
    const char* appData = std::getenv("APPDATA");
    if (appData != nullptr && appData[0] != 0 && std::snprintf(folder, PATH_SIZE, "%s", appData) < PATH_SIZE) {
        return 1;
    }
    folder[0] = 0;
    return 0;
}

int IsDirectory(const char* path) { return NamesDirectory(Attributes(path)) ? 1 : 0; }

const char* InstalledDataFolder(const char* built) {
    static const char* const folder = ProgramFolder();
    return folder != nullptr ? folder : built;
}

const char* InstalledAdminFolder(const char* built) {
    static const char* const folder = SharedSettingsFolder();
    return folder != nullptr ? folder : built;
}

size_t FolderListItemLength(const char* list) {
    const size_t drive = std::isalpha(static_cast<unsigned char>(list[0])) && list[1] == ':' ? 2 : 0;
    return drive + std::strcspn(list + drive, ";:");
}

// Ctrl-C neither as a signal nor as a console event ends the engine.
void IgnoreInterrupt() {
    std::signal(SIGINT, SIG_IGN);
    SetConsoleCtrlHandler(nullptr, TRUE);
}

void MakeOutputUnbuffered() { std::setvbuf(stdout, nullptr, _IONBF, 0); }

void MakeLineBuffered(FILE* file) { std::setvbuf(file, nullptr, _IONBF, 0); }

int ThreadLimit() { return 0; }

// Committed pages come zero-filled; large pages would need a privilege that
// ordinary users do not hold.
void* AllocateTableMemory(size_t bytes) {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeTableMemory(void* memory, size_t) {
    if (memory != nullptr) VirtualFree(memory, 0, MEM_RELEASE);
}
