// One iteration of iterative deepening: the search state prepared from the
// game, the aspiration windows, and the results handed back.
#include <cstring>

#include "search/aspiration.h"
#include "search/hash.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/search.h"
#include "tablebase/egtb.h"

namespace {

void PrepareIteration() {
    searchPly = 0;
    searchSide = nSideToMove;
    iterationScore = SCORE_NONE;
    rootFailedLow = 0;
    rootFailedHigh = 0;
    nullMoveAllowed = SideHasPieces();
    searchPosition = gamePosition;
    std::memcpy(searchHistory, GameHistory, sizeof GameHistory);
    searchHistoryCount = nGameMove;
    searchInitialKey = initialKey;
    std::memset(moveLists, 0, sizeof moveLists);
    std::memset(&rootLine, 0, sizeof rootLine);
}

int SearchFirstIteration() {
    std::memset(&previousLine, 0, sizeof previousLine);
    previousScore = SCORE_NONE;
    ResetKillers(0);
    ++hashAge;
    return Search(1, -INFINITE_SCORE, INFINITE_SCORE, rootLine, 0);
}

// Searches in the window; a failure makes the line found so far the one to
// follow in the next try.
int SearchDeeperIteration(int depth) {
    followPv = 1;
    ResetKillers(1);
    if (pieceTotal <= TABLEBASE_PIECES && egtbAvailable) return Search(depth, -INFINITE_SCORE, INFINITE_SCORE, rootLine, 0);
    SearchWindow window = AspirationWindow(previousScore);
    int score = Search(depth, window.alpha, window.beta, rootLine, 0);
    for (int failures = 0; failures < 2; ++failures) {
        if (SearchStopped() || InsideWindow(window, score)) return score;
        previousLine = rootLine;
        followPv = 1;
        window = failures == 0 ? WidenWindow(window, score) : FULL_WINDOW;
        score = Search(depth, window.alpha, window.beta, rootLine, 0);
    }
    return score;
}

// Adopts the iteration's line and score when it produced them, else keeps
// the last completed iteration's.
int HandBack(int score) {
    if (nEngineCommand == COMMAND_ABORT) return 0;
    if (rootLine.count > 0 && score != -INFINITE_SCORE && score != INFINITE_SCORE) {
        bestMove = rootLine.moves[0];
        previousScore = score;
        previousLine = rootLine;
        return score;
    }
    bestMove = previousLine.moves[0];
    rootLine = previousLine;
    return previousScore;
}

}  // namespace

int SideHasPieces() {
    const int32_t* counts = pieceTypeCounts + (searchSide == WHITE ? 0 : 6);
    return counts[QUEEN] + counts[ROOK] + counts[BISHOP] + counts[KNIGHT] > 0 ? 1 : 0;
}

int SearchIteration() {
    PrepareIteration();
    const int score = nIterDepth == 1 ? SearchFirstIteration() : SearchDeeperIteration(nIterDepth);
    return HandBack(score);
}
