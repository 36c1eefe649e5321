#include "xboard/think.h"

#include <cstdio>

#include "board/makemove.h"
#include "board/movegen.h"
#include "driver/book_move.h"
#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/options.h"
#include "driver/ponder.h"
#include "driver/search_move.h"
#include "driver/settings.h"
#include "driver/strength.h"
#include "driver/syzygy_root.h"
#include "search/search.h"
#include "xboard/commands.h"
#include "xboard/game_commands.h"
#include "xboard/input.h"
#include "xboard/thinking.h"

namespace {

bool Stopping() { return nEngineCommand == COMMAND_MOVE_NOW || nEngineCommand == COMMAND_ABORT; }

void AnnounceBookMove(const Move& move) {
    char text[MOVE_TEXT_SIZE];
    MoveToText(move, text, 1);
    std::printf("\n%s\n", text);
    std::fflush(stdout);
    if (bComputerOpponent || kibitz) std::printf("tellics kibitz book move:%s", text);
    LogPrintf("< book %s\n", text);
}

// Step 1: a book move for the engine's own move, early in the game.
bool PlayFromBook() {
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
    ShowPrompt();
    nEngineMode = ENGINE_IDLE;
    nEngineCommand = COMMAND_NONE;
}

}  // namespace

int PlayBookMove() {
    if (!MatchBookMove(&bestMove)) return 0;
    bBookMove = 1;
    AnnounceBookMove(bestMove);
    MakeMove(bestMove, gamePosition);
    RecordMove(bestMove);
    return 1;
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
