// Iterative deepening with its stop rules, and the move it leaves to play.
#include "driver/search_move.h"

#include "board/movegen.h"
#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/front_end.h"
#include "driver/game.h"
#include "driver/ponder.h"
#include "driver/settings.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/search.h"

namespace {

constexpr int MAX_ITERATION = 50;
constexpr int MATE_TEST_DEPTH = 5;
constexpr int SINGLE_MOVE_PONDER_DEPTH = 5;

// 50, or less under "sd"; read at every iteration, since "sd" may come
// while the search runs.
int DeepestIteration() { return nDepthLimit > 0 && nDepthLimit < MAX_ITERATION ? nDepthLimit : MAX_ITERATION; }

bool Stopping() { return nEngineCommand == COMMAND_MOVE_NOW || nEngineCommand == COMMAND_ABORT; }

bool MateLimitReached(int score) {
    return searchLimits.mate > 0 && score >= MATE_SCORE - (2 * searchLimits.mate - 1);
}

}  // namespace

bool NoLineFound() { return MainThread().rootLine.count == 0 && MainThread().previousLine.count == 0; }

void ResetSearchClock() {
    nSearchStart = TickCount();
    nPonderElapsed = 0;
    nIterDepth = 1;
    SearchThread& search = MainThread();
    search.iterationScore = SCORE_NONE;
    search.previousScore = SCORE_NONE;
    ResetNodeCount(search);
}

// Step 5: one SearchIteration per depth until a stop rule holds.
int RunIterations(int legalMoves) {
    int score = 0;
    bool mateFoundBefore = false;
    for (;;) {
        score = SearchIteration(searchLimits);
        if (Stopping()) break;
        frontEnd->iterationDone(score);
        if (NoLineFound()) {
            if (nEngineMode == ENGINE_PONDERING) {
                LogPrintf("backing out the pondering move because there is no legal reply\n");
                TakeBackPonderMove();
            } else if (nEngineMode == ENGINE_ANALYZING) {
                WaitForCommand("<no legal moves ... waiting for command>\n");
            }
            break;
        }
        bool thinking = nEngineMode == ENGINE_THINKING;
        if (thinking && MateLimitReached(score)) break;
        if (thinking && legalMoves == 1 && (!bPonder || nIterDepth >= SINGLE_MOVE_PONDER_DEPTH)) break;
        if (thinking && legalMoves == 1) {
            mateFoundBefore = false;
        } else {
            bool mateFound = thinking && nIterDepth >= MATE_TEST_DEPTH && score >= MATE_SCORE - nIterDepth;
            if (mateFound && mateFoundBefore) break;
            mateFoundBefore = mateFound;
        }
        nIterDepth += 1;
        if ((nEngineMode == ENGINE_PONDERING || nEngineMode == ENGINE_ANALYZING) && nIterDepth > DeepestIteration()) {
            WaitForCommand("<max search depth reached ... waiting for command>\n");
        }
        if (nIterDepth > DeepestIteration()) break;
    }
    return score;
}

namespace {

// The legal move the root tries first: the table's move for the game
// position when it holds one, else the one with the highest generation score.
int RootFirstMove(const MoveList& list, int count) {
    HashEntry entry;
    const int found = ProbeHash(gamePosition.hashKey(), &entry);
    for (int i = 0; found && i < count; ++i) {
        if (IsHashMove(list.moves[i], entry)) return i;
    }
    int first = 0;
    for (int i = 1; i < count; ++i) {
        if (list.moves[i].score > list.moves[first].score) first = i;
    }
    return first;
}

}  // namespace

int EnsureMoveToPlay() {
    PvLine& rootLine = MainThread().rootLine;
    if (rootLine.count > 0) return 1;
    MoveList list;
    const int count = KeepRootMoves(MainThread(), list, GenerateMoves(gamePosition, nSideToMove, 0, list));
    if (count == 0) return 0;
    bestMove = list.moves[RootFirstMove(list, count)];
    rootLine.moves[0] = bestMove;
    rootLine.count = 1;
    return 1;
}

