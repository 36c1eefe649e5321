// The think sequence: book, iterative deepening with its stop rules, the
// engine's move, and what follows it.
#include "driver/think_sequence.h"

#include <cstdio>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "book/book.h"
#include "driver/book_move.h"
#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/input.h"
#include "driver/options.h"
#include "driver/ponder.h"
#include "driver/settings.h"
#include "driver/strength.h"
#include "driver/syzygy_root.h"
#include "driver/thinking_output.h"
#include "driver/uci_output.h"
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

// Step 1: a book move for the engine's own move, early in the game.
bool PlayFromBook() {
    bookFrom[0] = 0;
    if (nEngineMode == ENGINE_ANALYZING || nEngineCommand == COMMAND_PONDER) return false;
    return BookHasMove() && PlayBookMove();
}

void StartSearch() {
    bBookMove = 0;
    searchLimits.lines = multiPv;
    searchLimits.searchMoves.count = 0;
    PrepareSyzygyRoot(searchLimits);
    ResetSearchClock();
    if (nEngineMode != ENGINE_ANALYZING) {
        LogPrintf("think start, setting to ENGINE_THINKING\n");
        nEngineMode = ENGINE_THINKING;
    }
    if (nEngineCommand == COMMAND_PONDER) {
        LogPrintf("think start, setting to ENGINE_PONDERING\n");
        nEngineMode = ENGINE_PONDERING;
    }
    nEngineCommand = COMMAND_NONE;
}

bool NoLineFound() { return MainThread().rootLine.count == 0 && MainThread().previousLine.count == 0; }

bool MateLimitReached(int score) {
    return searchLimits.mate > 0 && score >= MATE_SCORE - (2 * searchLimits.mate - 1);
}

}  // namespace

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
        if (bUciMode) UciIterationDone(score);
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

namespace {

// Step 6: the final line, the move, and the end of the game.
void PlaySearchedMove(int score) {
    if (score == INFINITE_SCORE || score == -INFINITE_SCORE || score == SCORE_NONE) score = nLastScore;
    else nLastScore = score;
    PrintThinking(score, nSideToMove, "", 1);
    char text[MOVE_TEXT_SIZE + 8];
    MoveToText(bestMove, text, 1);
    std::printf("\n%s\n", text);
    std::fflush(stdout);
    MakeMove(bestMove, gamePosition);
    LogPrintf("< %s, nFifty=%d\n", text, gamePosition.nFifty());
    RecordMove(bestMove);
    AnnounceGameEnd(score);
    ApplyResignRule(score);
}

// Steps 2 to 7: searches and, when thinking, plays; true when a move was played.
bool SearchAndPlay() {
    StartSearch();
    // A strength level plays games; analysis is the whole engine's.
    const bool level = nEngineMode != ENGINE_ANALYZING;
    if (level) PrepareLevelSearch();
    StartHelpers(searchLimits);
    int score = RunIterations(CountLegalMoves());
    StopHelpers();
    bool moveKnown = MainThread().rootLine.count > 0 || nEngineCommand == COMMAND_MOVE_NOW;
    bool played = false;
    if (moveKnown && nEngineMode == ENGINE_THINKING && nEngineCommand != COMMAND_ABORT && EnsureMoveToPlay()) {
        PlaySearchedMove(ChooseLevelMove(score));
        played = true;
    }
    if (level) EndLevelSearch();
    if (NoLineFound() && !Stopping() && nEngineMode != ENGINE_ANALYZING) AnnounceNoMove();
    return played;
}

void Hold() {
    ApplyPendingOptions();
    LogPrintf("Engine holding...\n");
    if (!bXboardMode) {
        std::printf("> ");
        std::fflush(stdout);
    }
    nEngineMode = ENGINE_IDLE;
    nEngineCommand = COMMAND_NONE;
}

}  // namespace

bool BookHasMove() {
    bookFrom[0] = 0;
    if (!BookAllowed()) return false;
    WriteFen(gamePosition, bookPositionText);
    BookProbe();
    return bookFrom[0] != 0;
}

void ThinkSequence() {
    // Settings that came while the last search ran take effect before this one.
    ApplyPendingOptions();
    if (nEngineMode != ENGINE_ANALYZING && GameRecordFull()) {
        // No room to record a move: play nothing rather than lose track of the game.
        std::printf("tellusererror Game record is full\n");
        nComputerSide = 0;
        Hold();
        return;
    }
    bool played = !PlayFromBook() && SearchAndPlay();
    LogPrintf("Before Pondering Prep -- nEngineMode == %d, nEngineCommand = %d\n", nEngineMode.load(),
              nEngineCommand.load());
    AnswerPendingPings();
    // A command put off during the search runs first; it changes the game.
    if (played && !bDeferredCommand) PreparePonder();
    if (nEngineMode != ENGINE_ANALYZING && nEngineCommand != COMMAND_PONDER) Hold();
}
