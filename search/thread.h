// A search thread's own state: its path, its move ordering records, its
// node counter and its results. The main thread runs the designed search
// and owns the clock, the output and the move played; helper threads
// search the same root, sharing only the transposition table.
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
};
