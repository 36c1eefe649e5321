// The pool of search threads. The main thread runs the designed search;
// each helper thread, started with every search and stopped at its end,
// searches the same root from a depth of its own and shares only the
// transposition table, so that it fills the table ahead of the main thread.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "search/control.h"
#include "search/deferral.h"
#include "search/ordering.h"
#include "search/progress.h"
#include "search/search.h"
#include "search/threads.h"

namespace {

constexpr int MIN_THREAD_LIMIT = 256;
// Until a search gives its own: one line, every root move.
constexpr SearchLimits NO_LIMITS = {};

// The worker runs on a raw pointer to its record. Holding the record by unique_ptr keeps that
// address fixed when the vector grows or the Helper is moved.
struct Helper {
    std::unique_ptr<SearchThread> record;
    std::thread worker;
};

std::vector<Helper> helpers;
std::mutex poolMutex;
std::condition_variable wakeHelpers;
std::condition_variable helpersIdle;
int searchGeneration = 0;  // counts the searches started, under poolMutex
int helpersSearching = 0;  // under poolMutex
bool poolEnding = false;   // under poolMutex
// The record of each helper points to this one flag, so a single store stops them all.
std::atomic<int> helperCommand = COMMAND_NONE;
// Must be written only while the helpers are idle, because they read it without a lock during the
// search.
SearchRoot root;

// make_unique zeroes the whole record, so mainly the fields with another starting value need
// setting here. rootLines stays null unless MainThread fills it in.
std::unique_ptr<SearchThread> NewRecord(const std::atomic<int>* command, bool isMain) {
    auto record = std::make_unique<SearchThread>();
    record->command = command;
    record->isMain = isMain;
    record->nullMoveAllowed = 1;
    record->lineCount = 1;
    record->limits = &NO_LIMITS;
    record->iterationScore = SCORE_NONE;
    record->previousScore = SCORE_NONE;
    ResetKillers(*record, 0);
    return record;
}

// seen is the last search this helper knows of. It starts as the generation at creation, so a
// search started before the new thread reaches its first wait is still noticed.
void HelperLoop(SearchThread* record, int seen) {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(poolMutex);
            wakeHelpers.wait(lock, [&] { return poolEnding || searchGeneration != seen; });
            if (poolEnding) return;
            seen = searchGeneration;
        }
        SearchFromRoot(*record, root);
        std::lock_guard<std::mutex> lock(poolMutex);
        // The last helper to finish wakes StopHelpers, which waits for this count to reach 0.
        if (--helpersSearching == 0) helpersIdle.notify_all();
    }
}

void CaptureRoot() {
    root.position = gamePosition;
    root.side = nSideToMove;
    root.historyCount = nGameMove;
    root.initialKey = initialKey;
    root.whiteMaterial = twWhite;
    root.blackMaterial = twBlack;
    root.pieceTotal = pieceTotal;
    std::memcpy(root.pieceTypeCounts, pieceTypeCounts, sizeof root.pieceTypeCounts);
    std::memcpy(root.history, GameHistory, sizeof root.history);
}

}  // namespace

SearchThread& MainThread() {
    static RootLines lines;
    static std::unique_ptr<SearchThread> record = [] {
        auto main = NewRecord(&nEngineCommand, true);
        main->rootLines = &lines;
        return main;
    }();
    return *record;
}

void LoadRootMaterial(const SearchRoot& from) {
    twWhite = from.whiteMaterial;
    twBlack = from.blackMaterial;
    pieceTotal = from.pieceTotal;
    std::memcpy(pieceTypeCounts, from.pieceTypeCounts, sizeof pieceTypeCounts);
}

// The helpers' records are written without a lock, so no helper may be searching during the call.
void ClearSearchMemory() {
    ClearHistory(MainThread());
    ResetKillers(MainThread(), 0);
    for (Helper& helper : helpers) {
        ClearHistory(*helper.record);
        ResetKillers(*helper.record, 0);
    }
}

int SearchThreadCount() { return 1 + static_cast<int>(helpers.size()); }

int MaxSearchThreads() {
    const int platformLimit = ThreadLimit();
    if (platformLimit > 0) return platformLimit;
    // hardware_concurrency may return 0 when the number is unknown; the floor of 256 covers that.
    // With 512 hardware threads the result is 512.
    return std::max(MIN_THREAD_LIMIT, static_cast<int>(std::thread::hardware_concurrency()));
}

// A request for 0 becomes 1; a request for 4 creates three helpers, the main thread being the
// fourth. A new count rebuilds the whole pool, so the helpers' history and killers are lost, while
// an unchanged count keeps them.
void SetSearchThreads(int count) {
    count = std::clamp(count, 1, MaxSearchThreads());
    if (count == SearchThreadCount()) return;
    ShutDownSearchThreads();
    for (int helper = 1; helper < count; ++helper) {
        Helper added{NewRecord(&helperCommand, false), {}};
        added.worker = std::thread(HelperLoop, added.record.get(), searchGeneration);
        helpers.push_back(std::move(added));
    }
}

// Expects the helpers of the previous search to be stopped. The limits are kept by address, so
// they must live until StopHelpers has returned.
void StartHelpers(const SearchLimits& limits) {
    ResetProgress();
    SetHelperDepthLimit(limits.depth);
    if (helpers.empty()) return;
    ClearSearching();
    CaptureRoot();
    // Clears the abort that StopHelpers left behind. This has to precede the wake-up, or the
    // helpers would see the old stop in the new search.
    helperCommand = COMMAND_NONE;
    for (Helper& helper : helpers) {
        ResetNodeCount(*helper.record);
        helper.record->limits = &limits;
    }
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        // Set under the same lock as the generation, so that even a helper that finishes quickly
        // finds the full count to decrement.
        helpersSearching = static_cast<int>(helpers.size());
        ++searchGeneration;
    }
    wakeHelpers.notify_all();
}

void StopHelpers() {
    if (helpers.empty()) return;
    helperCommand = COMMAND_ABORT;
    std::unique_lock<std::mutex> lock(poolMutex);
    helpersIdle.wait(lock, [] { return helpersSearching == 0; });
}

// Stopping the search first brings each worker back to its wait, where it sees poolEnding and
// returns. The records are freed only after the joins, since the workers use them until then.
void ShutDownSearchThreads() {
    StopHelpers();
    {
        std::lock_guard<std::mutex> lock(poolMutex);
        poolEnding = true;
    }
    wakeHelpers.notify_all();
    for (Helper& helper : helpers) helper.worker.join();
    helpers.clear();
    std::lock_guard<std::mutex> lock(poolMutex);
    // Without this reset, helpers created later by SetSearchThreads would end as soon as they
    // started.
    poolEnding = false;
}

namespace {

// A thread's nodes in 64 bits: its counter and how often it wrapped, read
// again when it wrapped in between.
uint64_t ThreadNodes(const SearchThread& thread) {
    for (;;) {
        const uint32_t wraps = thread.nodeWraps.load(std::memory_order_relaxed);
        const uint32_t count = thread.nodeCount.load(std::memory_order_relaxed);
        // With wraps 1 and count 5 the result is 4294967296 + 5 = 4294967301.
        if (thread.nodeWraps.load(std::memory_order_relaxed) == wraps) return (uint64_t{wraps} << 32) | count;
    }
}

}  // namespace

void ResetNodeCount(SearchThread& thread) {
    thread.nodeCount = 0;
    thread.nodeWraps = 0;
}

uint64_t SearchedNodes() {
    uint64_t nodes = ThreadNodes(MainThread());
    for (const Helper& helper : helpers) nodes += ThreadNodes(*helper.record);
    return nodes;
}
