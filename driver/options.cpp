#include "driver/options.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/engine_state.h"
#include "driver/front_end.h"
#include "driver/settings.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/search.h"
#include "tablebase/egtb.h"
#include "tablebase/syzygy.h"

int ownBook = 1;
int multiPv = 1;

namespace {

// Held back while a search runs: the table size in entries (0: none) and
// whether the tablebase service is to restart.
int pendingHashEntries = 0;
bool pendingTablebaseRestart = false;
bool pendingSyzygyRestart = false;
int pendingThreads = 0;

bool SearchRuns() { return nEngineMode != ENGINE_IDLE; }

// A new size frees the tables and allocates them again, which clears them.
// When the new size cannot be had, the old one is taken back.
void ResizeHashTable(int entries) {
    if (static_cast<uint32_t>(entries) == hashEntries && hashTable != nullptr) return;
    const int previous = hashsize;
    FreeHashTables();
    hashsize = entries;
    if (AllocateTables() != nullptr) return;
    hashsize = previous;
    AllocateTables();
    char note[64];
    std::snprintf(note, sizeof note, "Not enough memory for a hash table of %d MB", entries / ENTRIES_PER_MEGABYTE);
    frontEnd->tellUser(note);
}

void RestartTablebases() {
    egtbShutdown();
    egtbSelfTest(LogText);
}

void RestartTablebasesWhenIdle() {
    pendingTablebaseRestart = true;
    if (!SearchRuns()) ApplyPendingOptions();
}

// Every piece of the list between separators names an existing folder, and
// there is at least one unless the list is empty.
bool AllFoldersExist(char* list, const char* separators) {
    const bool empty = list[0] == 0;
    int folders = 0;
    char* saved = nullptr;
    for (char* folder = strtok_r(list, separators, &saved); folder != nullptr;
         folder = strtok_r(nullptr, separators, &saved)) {
        if (!IsDirectory(folder)) return false;
        ++folders;
    }
    return folders > 0 || empty;
}

}  // namespace

int SetHashMegabytes(int megabytes) {
    const int entries = HashEntriesForMegabytes(megabytes);
    if (entries == 0) return 0;
    pendingHashEntries = entries;
    if (!SearchRuns()) ApplyPendingOptions();
    return 1;
}

int SetTablebaseFolders(const char* folders) {
    char list[EGTB_FOLDER_SIZE];
    if (std::strlen(folders) >= sizeof list) return 0;
    std::snprintf(list, sizeof list, "%s", folders);
    for (char* comma = std::strchr(list, ','); comma != nullptr; comma = std::strchr(comma, ',')) *comma = ';';
    char pieces[EGTB_FOLDER_SIZE];
    std::memcpy(pieces, list, sizeof pieces);
    if (!AllFoldersExist(pieces, ";")) return 0;
    std::memcpy(egtbfolder, list, sizeof list);
    RestartTablebasesWhenIdle();
    return 1;
}

int SetSyzygyFolders(const char* folders) {
    const std::vector<std::string> list = SyzygyFolderList(folders);
    if (list.empty() && folders[0] != 0) return 0;
    for (const std::string& folder : list) {
        if (!IsDirectory(folder.c_str())) return 0;
    }
    syzygyPath = folders;
    pendingSyzygyRestart = true;
    if (!SearchRuns()) ApplyPendingOptions();
    return 1;
}

void StartSyzygyTables() {
    SyzygyStop();
    // The folders were checked when they were set; one removed since then
    // leaves the tables closed.
    if (!SyzygyStart(syzygyPath.c_str(), LogText)) LogText("Syzygy tables not opened: a folder is missing\n");
}

int SetTablebaseCompression(int scheme) {
    if (scheme < 0 || scheme > MAX_COMPRESSION_SCHEME) return 0;
    egtbcompressiontype = scheme;
    RestartTablebasesWhenIdle();
    return 1;
}

int SetThreads(int count) {
    if (count < 1 || count > MaxSearchThreads()) return 0;
    pendingThreads = count;
    if (!SearchRuns()) ApplyPendingOptions();
    return 1;
}

void SetLogging(int on) {
    if (!on) {
        CloseLog();
        logfile = 0;
    } else if (logFile == nullptr) {
        logfile = 1;
        OpenLog();
    }
}

void SetKibitz(int on) { kibitz = on; }

void SetResignThreshold(int centipawns) { resign = centipawns; }

void SetOwnBook(int on) { ownBook = on; }

void ApplyPendingOptions() {
    if (pendingHashEntries != 0) ResizeHashTable(pendingHashEntries);
    pendingHashEntries = 0;
    if (pendingTablebaseRestart) RestartTablebases();
    pendingTablebaseRestart = false;
    if (pendingSyzygyRestart) StartSyzygyTables();
    pendingSyzygyRestart = false;
    if (pendingThreads != 0) SetSearchThreads(pendingThreads);
    pendingThreads = 0;
}
