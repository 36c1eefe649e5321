// One iteration of iterative deepening: the search state prepared from the
// root, the aspiration windows, and the results handed back.
#include <cstring>

#include "search/aspiration.h"
#include "search/hash.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/threads.h"
#include "tablebase/egtb.h"

namespace {

void PrepareIteration(SearchThread& thread, const Position& position, int side, const Move* history,
                      int historyCount, uint32_t startKey) {
    thread.searchPly = 0;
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

// The start of a search: nothing of the last search's lines or killers.
void BeginSearch(SearchThread& thread) {
    std::memset(&thread.previousLine, 0, sizeof thread.previousLine);
    thread.previousScore = SCORE_NONE;
    ResetKillers(thread, 0);
}

// Searches in the window; a failure makes the line found so far the one to
// follow in the next try.
int SearchDeeperIteration(SearchThread& thread, int depth) {
    thread.followPv = 1;
    ResetKillers(thread, 1);
    PvLine& line = thread.rootLine;
    if (pieceTotal <= TABLEBASE_PIECES && egtbAvailable) {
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

}  // namespace

int SideHasPieces() {
    const int32_t* counts = pieceTypeCounts + (searchSide == WHITE ? 0 : 6);
    return counts[QUEEN] + counts[ROOK] + counts[BISHOP] + counts[KNIGHT] > 0 ? 1 : 0;
}

int SearchIteration() {
    SearchThread& thread = MainThread();
    PrepareIteration(thread, gamePosition, nSideToMove, GameHistory, nGameMove, initialKey);
    if (nIterDepth == 1) {
        BeginSearch(thread);
        ++hashAge;
    }
    const int score = HandBack(thread, SearchAtDepth(thread, nIterDepth));
    if (nEngineCommand != COMMAND_ABORT) bestMove = thread.rootLine.moves[0];
    return score;
}

void SearchFromRoot(SearchThread& thread, const SearchRoot& root, int firstDepth) {
    BeginSearch(thread);
    for (int depth = firstDepth; depth <= MAX_PLY && !SearchStopped(thread); ++depth) {
        LoadRootMaterial(root);
        PrepareIteration(thread, root.position, root.side, root.history, root.historyCount, root.initialKey);
        HandBack(thread, SearchAtDepth(thread, depth));
    }
}
