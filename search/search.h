// The search as the driver sees it: one iteration of iterative deepening on
// the main thread, the helper threads around it, and the results they leave.
#pragma once

#include <cstdint>

#include "search/limits.h"
#include "search/thread.h"
#include "search/types.h"

// The main thread's record: the driver reads its results and resets its
// counters; created on first use.
SearchThread& MainThread();

// The root's legal moves that the limits' searchMoves and the lines already found
// in this iteration leave to the search (order kept); returns the count.
int KeepRootMoves(const SearchThread& thread, MoveList& list, int count);

// The lines of the last iteration that searched several, best first.
struct SearchedLines {
    int count;
    const PvLine* lines;
    const int* scores;
};
SearchedLines LastLines();

// One iteration at depth nIterDepth on the main thread, within limits (its
// lines and root moves); returns its score
// (0 when aborted) and leaves bestMove. With several lines, the first line
// is the best and the one the driver reads in the main thread's record.
int SearchIteration(const SearchLimits& limits);
// After the search, beside helpers: a helper's completed iteration deeper
// than the main thread's last becomes the main thread's line, bestMove and
// *score, nIterDepth its depth. 1 when the main thread's line is another
// thread's and has not been shown yet (taken now, or in its last iteration).
int TakeDeeperIteration(int* score);
// 1 when searchSide has a queen, rook, bishop or knight in pieceTypeCounts.
int SideHasPieces();

// Clears every thread's history table and killers (NewGame).
void ClearSearchMemory();

// Threads searching, the main one included: 1 to MaxSearchThreads(). A new
// count takes effect at once when no search runs; the threads live until
// the count changes or the engine ends.
int SearchThreadCount();
int MaxSearchThreads();
void SetSearchThreads(int count);
// The helper threads start searching the root the game holds now, and stop;
// StopHelpers returns once every helper has left its search.
void StartHelpers(const SearchLimits& limits);
void StopHelpers();
// Ends the helper threads (before the process exits).
void ShutDownSearchThreads();
// Nodes searched since the search began, summed over the threads in 64
// bits (each thread's own counter wraps at 2^32).
uint64_t SearchedNodes();
// Sets a thread's node count to 0.
void ResetNodeCount(SearchThread& thread);
