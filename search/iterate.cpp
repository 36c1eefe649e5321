// One iteration of iterative deepening: the search state prepared from the
// root, the aspiration windows, the results handed back, and the several
// lines that analysts ask for.
#include <algorithm>
#include <cstring>

#include "board/movegen.h"
#include "search/aspiration.h"
#include "search/hash.h"
#include "search/multipv.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/progress.h"
#include "search/report.h"
#include "search/search.h"
#include "search/threads.h"
#include "tablebase/egtb.h"

namespace {

void PrepareIteration(SearchThread& thread, const Position& position, int side, const Move* history,
                      int historyCount, uint32_t startKey) {
    thread.searchPly = 0;
    thread.selDepth = 0;
    searchSide = side;
    thread.iterationScore = SCORE_NONE;
    thread.rootFailedLow = 0;
    thread.rootFailedHigh = 0;
    thread.nullMoveAllowed = SideHasPieces();
    searchPosition = position;
    std::memcpy(thread.searchHistory, history, sizeof(Move) * GAME_HISTORY_SIZE);
    thread.searchHistoryCount = historyCount;
    thread.searchInitialKey = startKey;
    std::memset(thread.moveLists, 0, sizeof thread.moveLists);
    std::memset(&thread.rootLine, 0, sizeof thread.rootLine);
}

void PrepareMainIteration(SearchThread& thread) {
    PrepareIteration(thread, gamePosition, nSideToMove, GameHistory, nGameMove, initialKey);
}

// The start of a search: nothing of the last search's lines or killers.
void BeginSearch(SearchThread& thread) {
    std::memset(&thread.previousLine, 0, sizeof thread.previousLine);
    thread.previousScore = SCORE_NONE;
    ResetKillers(thread, 0);
}

// A line and score another thread completed deeper become this thread's
// last completed iteration, the one it goes on from.
void TakeDeepestIteration(SearchThread& thread, const CompletedIteration& deepest) {
    thread.previousLine = deepest.line;
    thread.previousScore = deepest.score;
    thread.completedDepth = deepest.depth;
}

// With other threads: goes on from the deepest completed iteration when
// another thread completed one deeper than this thread's last; 1 when it did.
int FollowDeepestIteration(SearchThread& thread) {
    if (DeepestCompletedDepth() <= thread.completedDepth) return 0;
    TakeDeepestIteration(thread, DeepestIteration());
    return 1;
}

bool Dropped(const SearchThread& thread) { return thread.iterationDropped.load(std::memory_order_relaxed); }

// Searches in the window; a failure makes the line found so far the one to
// follow in the next try. A line without a score yet (a line the last
// iteration did not have) is searched in the full window.
int SearchDeeperIteration(SearchThread& thread, int depth) {
    thread.followPv = 1;
    ResetKillers(thread, 1);
    PvLine& line = thread.rootLine;
    if ((pieceTotal <= TABLEBASE_PIECES && egtbAvailable) || thread.previousScore == SCORE_NONE) {
        return Search(thread, depth, -INFINITE_SCORE, INFINITE_SCORE, line, 0);
    }
    SearchWindow window = AspirationWindow(thread.previousScore);
    int score = Search(thread, depth, window.alpha, window.beta, line, 0);
    for (int failures = 0; failures < 2; ++failures) {
        if (SearchStopped(thread) || InsideWindow(window, score)) return score;
        thread.previousLine = line;
        thread.followPv = 1;
        window = failures == 0 ? WidenWindow(window, score) : FULL_WINDOW;
        score = Search(thread, depth, window.alpha, window.beta, line, 0);
    }
    return score;
}

int SearchAtDepth(SearchThread& thread, int depth) {
    if (depth == 1) return Search(thread, 1, -INFINITE_SCORE, INFINITE_SCORE, thread.rootLine, 0);
    return SearchDeeperIteration(thread, depth);
}

// Adopts the iteration's line and score when it produced them, else keeps
// the last completed iteration's.
int HandBack(SearchThread& thread, int score) {
    if (thread.command->load(std::memory_order_relaxed) == COMMAND_ABORT) return 0;
    if (thread.rootLine.count > 0 && score != -INFINITE_SCORE && score != INFINITE_SCORE) {
        thread.previousScore = score;
        thread.previousLine = thread.rootLine;
        return score;
    }
    thread.rootLine = thread.previousLine;
    return thread.previousScore;
}

// The designed iteration: one line. Beside other threads it goes on from
// the deepest line any has completed; a dropped iteration hands nothing
// back.
int SearchBestLine(SearchThread& thread) {
    PrepareMainIteration(thread);
    if (nIterDepth == 1) {
        BeginSearch(thread);
        ++hashAge;
    }
    if (thread.dropsStale && FollowDeepestIteration(thread)) thread.lineAdopted = true;
    const int score = SearchAtDepth(thread, nIterDepth);
    return Dropped(thread) ? score : HandBack(thread, score);
}

int RootMoveCount(const SearchThread& thread) {
    MoveList list;
    const int count = GenerateMoves(gamePosition, nSideToMove, 0, list);
    return KeepRootMoves(thread, list, count);
}

// Line index follows the same line of the last iteration.
void FollowLastLine(SearchThread& thread, int index) {
    const LineSet& lastLines = thread.rootLines->last;
    if (index < lastLines.count) {
        thread.previousLine = lastLines.lines[index];
        thread.previousScore = lastLines.scores[index];
    } else {
        std::memset(&thread.previousLine, 0, sizeof thread.previousLine);
        thread.previousScore = SCORE_NONE;
    }
}

// Several lines: the root is searched once a line, each time without the
// first moves of the lines found before. The best line becomes the main
// thread's line.
int SearchLines(SearchThread& thread) {
    const int wanted = thread.lineCount;
    LineSet& foundLines = thread.rootLines->found;
    LineSet& lastLines = thread.rootLines->last;
    foundLines.count = 0;
    for (int index = 0; index < wanted; ++index) {
        thread.lineIndex = index;
        PrepareMainIteration(thread);
        if (nIterDepth == 1 && index == 0) {
            BeginSearch(thread);
            ++hashAge;
            lastLines.count = 0;
        }
        FollowLastLine(thread, index);
        const int score = HandBack(thread, SearchAtDepth(thread, nIterDepth));
        if (nEngineCommand == COMMAND_ABORT) {
            thread.lineIndex = 0;
            return 0;
        }
        if (thread.rootLine.count == 0) break;
        AddLine(foundLines, thread.rootLine, score);
        if (SearchStopped(thread)) break;
    }
    thread.lineIndex = 0;
    MergeLines(*thread.rootLines, wanted);
    if (lastLines.count == 0) return thread.previousScore;
    thread.rootLine = lastLines.lines[0];
    thread.previousLine = lastLines.lines[0];
    thread.previousScore = lastLines.scores[0];
    searchReports.lines(lastLines.lines, lastLines.scores, lastLines.count);
    return lastLines.scores[0];
}

}  // namespace

int SideHasPieces() {
    const int32_t* counts = pieceTypeCounts + (searchSide == WHITE ? 0 : 6);
    return counts[QUEEN] + counts[ROOK] + counts[BISHOP] + counts[KNIGHT] > 0 ? 1 : 0;
}

int KeepRootMoves(const SearchThread& thread, MoveList& list, int count) {
    const MoveList& searchMoves = thread.limits->searchMoves;
    if (searchMoves.count == 0 && thread.lineIndex == 0) return count;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const Move& move = list.moves[i];
        const bool allowed = searchMoves.count == 0 || IsListed(move, searchMoves);
        if (allowed && !(thread.lineIndex > 0 && StartsALine(move, thread.rootLines->found, thread.lineIndex))) {
            list.moves[kept++] = move;
        }
    }
    list.count = static_cast<uint16_t>(kept);
    return kept;
}

SearchedLines LastLines() {
    const LineSet& lastLines = MainThread().rootLines->last;
    return {lastLines.count, lastLines.lines, lastLines.scores};
}

namespace {

// The main thread's iteration was dropped for the deeper one another thread
// completed: that one's line, score and depth become the main thread's.
int AdoptDeepestIteration(SearchThread& thread) {
    const CompletedIteration deepest = DeepestIteration();
    TakeDeepestIteration(thread, deepest);
    thread.rootLine = deepest.line;
    thread.lineAdopted = true;
    nIterDepth = deepest.depth;
    return deepest.score;
}

// The main thread's part beside the helpers, set for each iteration.
void ShareWithHelpers(SearchThread& thread, const SearchLimits& limits) {
    const bool helping = SearchThreadCount() > 1;
    thread.sharesWork = helping;
    thread.dropsStale = helping && thread.lineCount == 1;
    thread.lineAdopted = false;
    thread.iterationDepth = nIterDepth;
    if (nIterDepth == 1) thread.completedDepth = 0;
    SetHelperDepthLimit(limits.depth);
}

// A completed iteration of one line is the deepest so far, unless a helper
// got deeper in the meantime.
void RecordCompletedIteration(SearchThread& thread, int score) {
    if (SearchStopped(thread) || thread.rootLine.count == 0 || thread.completedDepth >= nIterDepth) return;
    thread.completedDepth = nIterDepth;
    if (thread.lineCount == 1) CompleteIteration(nIterDepth, score, thread.rootLine);
}

}  // namespace

int SearchIteration(const SearchLimits& limits) {
    SearchThread& thread = MainThread();
    thread.limits = &limits;
    thread.lineCount = limits.lines > 1 ? std::clamp(RootMoveCount(thread), 1, limits.lines) : 1;
    // Several lines are kept only from a search that looks for them.
    if (nIterDepth == 1 && thread.lineCount == 1) thread.rootLines->last.count = 0;
    ShareWithHelpers(thread, limits);
    int score = thread.lineCount > 1 ? SearchLines(thread) : SearchBestLine(thread);
    if (Dropped(thread)) {
        thread.iterationDropped.store(false, std::memory_order_relaxed);
        if (nEngineCommand != COMMAND_ABORT) score = AdoptDeepestIteration(thread);
    }
    if (nEngineCommand != COMMAND_ABORT) bestMove = thread.rootLine.moves[0];
    RecordCompletedIteration(thread, score);
    // The driver shows the line of every iteration that ends without a stop.
    if (!SearchStopping()) thread.lineAdopted = false;
    return score;
}

int TakeDeeperIteration(int* score) {
    SearchThread& main = MainThread();
    if (!main.dropsStale || nEngineCommand == COMMAND_ABORT) return 0;
    if (DeepestCompletedDepth() > main.completedDepth) {
        *score = AdoptDeepestIteration(main);
        bestMove = main.rootLine.moves[0];
    }
    if (main.lineAdopted) nIterDepth = main.completedDepth;
    return main.lineAdopted;
}

void DropStaleIteration(SearchThread& thread) {
    if (DeepestCompletedDepth() >= thread.iterationDepth) {
        thread.iterationDropped.store(true, std::memory_order_relaxed);
    }
}

void SearchFromRoot(SearchThread& thread, const SearchRoot& root) {
    BeginSearch(thread);
    thread.sharesWork = true;
    thread.dropsStale = true;
    thread.completedDepth = 0;
    int depth = 0;
    while (thread.command->load(std::memory_order_relaxed) != COMMAND_ABORT) {
        depth = std::max(depth, DeepestCompletedDepth()) + 1;
        if (depth > HelperDepthLimit()) break;
        LoadRootMaterial(root);
        PrepareIteration(thread, root.position, root.side, root.history, root.historyCount, root.initialKey);
        FollowDeepestIteration(thread);
        thread.iterationDepth = depth;
        const int score = SearchAtDepth(thread, depth);
        if (thread.command->load(std::memory_order_relaxed) == COMMAND_ABORT) break;
        if (Dropped(thread)) {
            thread.iterationDropped.store(false, std::memory_order_relaxed);
            thread.rootLine = thread.previousLine;
            continue;
        }
        HandBack(thread, score);
        thread.completedDepth = depth;
        CompleteIteration(depth, score, thread.rootLine);
    }
}
