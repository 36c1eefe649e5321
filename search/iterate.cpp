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
#include "search/report.h"
#include "search/search.h"
#include "search/threads.h"
#include "tablebase/egtb.h"

std::atomic<int> mainIterationDepth = 0;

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

// The designed iteration: one line.
int SearchBestLine(SearchThread& thread) {
    PrepareMainIteration(thread);
    if (nIterDepth == 1) {
        BeginSearch(thread);
        ++hashAge;
    }
    return HandBack(thread, SearchAtDepth(thread, nIterDepth));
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

int SearchIteration(const SearchLimits& limits) {
    SearchThread& thread = MainThread();
    thread.limits = &limits;
    mainIterationDepth.store(nIterDepth, std::memory_order_relaxed);
    thread.lineCount = limits.lines > 1 ? std::clamp(RootMoveCount(thread), 1, limits.lines) : 1;
    // Several lines are kept only from a search that looks for them.
    if (nIterDepth == 1 && thread.lineCount == 1) thread.rootLines->last.count = 0;
    const int score = thread.lineCount > 1 ? SearchLines(thread) : SearchBestLine(thread);
    if (nEngineCommand != COMMAND_ABORT) bestMove = thread.rootLine.moves[0];
    return score;
}

void SearchFromRoot(SearchThread& thread, const SearchRoot& root, int lead) {
    BeginSearch(thread);
    int depth = 0;
    while (!SearchStopped(thread)) {
        // Never behind the main thread: a helper that falls back catches up,
        // so that the entries it stores are those the main thread needs next.
        depth = std::max(depth + 1, mainIterationDepth.load(std::memory_order_relaxed) + lead);
        if (depth > MAX_PLY) break;
        LoadRootMaterial(root);
        PrepareIteration(thread, root.position, root.side, root.history, root.historyCount, root.initialKey);
        HandBack(thread, SearchAtDepth(thread, depth));
    }
}
