/*
 * Keeps the deepest completed iteration under a mutex, with its depth mirrored in an atomic. Only
 * a strictly deeper result replaces it, so the first one stored for a depth stands. Without
 * ResetProgress before a search, the last search's depth would turn away the new shallower
 * results.
 */
#include "search/progress.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex deepestMutex;
CompletedIteration deepest;  // under deepestMutex
// deepest.depth, for the threads' frequent looks without the lock.
std::atomic<int> deepestDepth = 0;
std::atomic<int> helperDepthLimit = MAX_PLY;

}  // namespace

void ResetProgress() {
    std::lock_guard<std::mutex> lock(deepestMutex);
    deepest.depth = 0;
    deepest.line.count = 0;
    deepestDepth.store(0, std::memory_order_relaxed);
}

void CompleteIteration(int depth, int score, const PvLine& line) {
    if (line.count == 0 || depth <= deepestDepth.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(deepestMutex);
    // Tested again under the lock, since another thread may have stored this depth meanwhile.
    if (depth <= deepest.depth) return;
    deepest.depth = depth;
    deepest.score = score;
    deepest.line = line;
    deepestDepth.store(depth, std::memory_order_relaxed);
}

int DeepestCompletedDepth() { return deepestDepth.load(std::memory_order_relaxed); }

CompletedIteration DeepestIteration() {
    std::lock_guard<std::mutex> lock(deepestMutex);
    return deepest;
}

void SetHelperDepthLimit(int depth) {
    helperDepthLimit.store(depth > 0 && depth < MAX_PLY ? depth : MAX_PLY, std::memory_order_relaxed);
}

int HelperDepthLimit() { return helperDepthLimit.load(std::memory_order_relaxed); }
