// The search for the engine's move: the book's gate, iterative deepening
// with its stop rules, and the move it leaves to play.
#include "driver/search_move.h"

#include "board/movegen.h"
#include "driver/book_move.h"
#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/front_end.h"
#include "driver/game.h"
#include "driver/ponder.h"
#include "driver/settings.h"
#include "driver/strength.h"
#include "driver/syzygy_root.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/search.h"

namespace {

constexpr int MAX_ITERATION = 50;
constexpr int MATE_TEST_DEPTH = 5;
constexpr int SINGLE_MOVE_PONDER_DEPTH = 5;

// 50, or less under a depth limit; read at every iteration, since "sd" may
// come while the search runs.
int DeepestIteration() {
    const int depth = searchLimits.depth;
    return depth > 0 && depth < MAX_ITERATION ? depth : MAX_ITERATION;
}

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

namespace {

// No line at all: a ponder search takes its move back, analysis waits for
// a command.
void EndWithoutLine() {
    if (nEngineMode == ENGINE_PONDERING) {
        LogPrintf("backing out the pondering move because there is no legal reply\n");
        TakeBackPonderMove();
    } else if (nEngineMode == ENGINE_ANALYZING) {
        WaitForCommand(WAIT_NO_LEGAL_MOVE);
    }
}

// The stop rules of a search for the engine's move after an iteration: the
// mate limit, the single legal move (with pondering, once a reply is known),
// and a mate found on two iterations in a row (mateFoundBefore carries the
// last iteration's finding).
bool ThinkingStopRule(int score, int legalMoves, bool& mateFoundBefore) {
    if (MateLimitReached(score)) return true;
    if (legalMoves == 1) {
        mateFoundBefore = false;
        return !bPonder || nIterDepth >= SINGLE_MOVE_PONDER_DEPTH;
    }
    const bool mateFound = nIterDepth >= MATE_TEST_DEPTH && score >= MATE_SCORE - nIterDepth;
    const bool twice = mateFound && mateFoundBefore;
    mateFoundBefore = mateFound;
    return twice;
}

}  // namespace

// Step 5: one SearchIteration per depth until a stop rule holds.
int RunIterations(int legalMoves) {
    int score = 0;
    bool mateFoundBefore = false;
    for (;;) {
        score = SearchIteration(searchLimits);
        if (SearchStopping()) break;
        frontEnd->iterationDone(score);
        if (NoLineFound()) {
            EndWithoutLine();
            break;
        }
        if (nEngineMode != ENGINE_THINKING) mateFoundBefore = false;
        else if (ThinkingStopRule(score, legalMoves, mateFoundBefore)) break;
        nIterDepth += 1;
        if ((nEngineMode == ENGINE_PONDERING || nEngineMode == ENGINE_ANALYZING) && nIterDepth > DeepestIteration()) {
            WaitForCommand(WAIT_DEEPEST_ITERATION);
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

namespace {

// A book move is a move to play at once: not in analysis, not for a ponder
// search, and only on a clock.
bool BookGateOpen() {
    if (nEngineMode == ENGINE_ANALYZING || nEngineCommand == COMMAND_PONDER) return false;
    return searchLimits.clock && BookAllowed();
}

// The search's move is played when the engine thinks, and given to a front
// end that stopped an infinite or ponder search; an aborted search has none.
bool MoveWanted() {
    if (nEngineCommand == COMMAND_ABORT) return false;
    return nEngineMode == ENGINE_THINKING || searchLimits.infinite || searchLimits.ponder;
}

MoveChoice BookChoice(const Move& move) {
    MoveChoice choice{};
    choice.found = choice.fromBook = true;
    choice.move = move;
    return choice;
}

// The move the search leaves: a level may play another line than the best.
MoveChoice SearchedChoice(int score) {
    MoveChoice choice{};
    if (!MoveWanted() || !EnsureMoveToPlay()) return choice;
    const Move best = bestMove;
    choice.found = true;
    choice.score = ChooseLevelMove(score);
    choice.move = bestMove;
    choice.levelLine = !(bestMove == best);
    AddExpectedReply(choice);
    return choice;
}

}  // namespace

MoveChoice SearchForMove() {
    Move bookMove;
    if (BookGateOpen() && ProbeBookMove(&bookMove)) return BookChoice(bookMove);
    EnterSearchMode();
    // A strength level plays games; analysis is the whole engine's.
    const bool level = nEngineMode != ENGINE_ANALYZING;
    if (level) PrepareLevelSearch();
    ResetSearchClock();
    frontEnd->searchStarts();
    PrepareSyzygyRoot(searchLimits);
    StartHelpers(searchLimits);
    int score = RunIterations(CountLegalMoves());
    // An infinite or ponder search ends only when the front end says so.
    if (searchLimits.infinite || searchLimits.ponder) WaitForCommand(WAIT_FOR_STOP);
    StopHelpers();
    const bool helperLine = TakeDeeperIteration(&score);
    MoveChoice choice = SearchedChoice(score);
    choice.helperLine = helperLine && choice.found;
    if (level) EndLevelSearch();
    return choice;
}
