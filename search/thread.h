// A search thread's own state: its path, its move ordering records, its
// node counter and its results. The main thread runs the designed search
// and owns the clock, the output and the move played; helper threads
// search the same root, sharing the transposition table, the moves under
// search and the deepest completed iteration (search/deferral.h,
// search/progress.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"
#include "search/limits.h"
#include "search/types.h"

// The game record copied in at each iteration, plus one push per ply.
constexpr int SEARCH_HISTORY_SIZE = GAME_HISTORY_SIZE + MAX_PLY + 1;

// Lines of one iteration with their scores.
struct LineSet {
    int count;
    PvLine lines[MAX_LINES];
    int scores[MAX_LINES];
};

// The main thread's lines when it searches several: this iteration's, in
// the order they were searched, and the last iteration's, best first.
struct RootLines {
    LineSet found;
    LineSet last;
};

struct SearchThread {
    // The path from the root.
    int searchPly;
    int selDepth;  // the deepest ply of the iteration so far
    int qsPly;
    int extensionBudget;
    int reductionTotal;
    int followPv;         // the node lies on previousLine
    int nullMoveAllowed;  // null moves may be tried in this iteration
    // The iteration searches lineCount lines, one search each; lineIndex is
    // the line being searched, its root leaving out the first moves of the
    // lines found before it. One line is the designed search.
    int lineCount;
    int lineIndex;
    // The limits of the search under way, and (main thread only) its lines.
    const SearchLimits* limits;
    RootLines* rootLines;
    // One list per ply; the ply-limit node uses its list only for the
    // fifty-move test.
    MoveList moveLists[MAX_PLY + 1];
    Move searchHistory[SEARCH_HISTORY_SIZE];
    int searchHistoryCount;
    uint32_t searchInitialKey;

    // Move ordering records.
    int32_t historyTable[128][128];
    KillerSlot killerMoves[KILLER_PLIES][2];

    // The iteration in progress and the last completed one.
    PvLine rootLine;
    PvLine previousLine;
    int iterationScore;
    int previousScore;
    int rootFailedLow;
    int rootFailedHigh;

    // Nodes since the search began; the main thread reads every thread's
    // count for the total.
    std::atomic<uint32_t> nodeCount;
    // How often nodeCount has wrapped round since the search began.
    std::atomic<uint32_t> nodeWraps;
    // The command this thread stops on: COMMAND_MOVE_NOW or COMMAND_ABORT
    // make every node return at once. The main thread's is nEngineCommand.
    const std::atomic<int>* command;
    bool isMain;

    // With other threads beside it. Its nodes put off the moves another
    // thread is searching (sharesWork); it drops an iteration once another
    // thread has completed that depth (dropsStale; the main thread only
    // while it searches one line), and every node then returns at once, as
    // on a stop.
    bool sharesWork;
    bool dropsStale;
    std::atomic<bool> iterationDropped;
    // The depth of the iteration under way and of the last one completed
    // (0: none yet in this search), this thread's or another's it took over.
    int iterationDepth;
    int completedDepth;
    // The main thread's line is another thread's, not shown yet.
    bool lineAdopted;
};
