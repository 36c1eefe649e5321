#include "xboard/think.h"

#include <cstdio>

#include "board/makemove.h"
#include "board/movegen.h"
#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/options.h"
#include "driver/ponder.h"
#include "driver/search_move.h"
#include "driver/settings.h"
#include "search/search.h"
#include "xboard/commands.h"
#include "xboard/game_commands.h"
#include "xboard/input.h"
#include "xboard/move_text.h"
#include "xboard/thinking.h"

namespace {

void AnnounceBookMove(const Move& move) {
    char text[MOVE_TEXT_SIZE];
    XboardMoveText(move, text, 1);
    std::printf("\n%s\n", text);
    if (bComputerOpponent || kibitz) std::printf("tellics kibitz book move:%s\n", text);
    std::fflush(stdout);
    LogPrintf("< book %s\n", text);
}

// The search takes the user's lines and every root move.
void StartSearch() {
    bBookMove = 0;
    searchLimits.lines = multiPv;
    searchLimits.searchMoves.count = 0;
}

// Step 6: the final line, the move, and the end of the game.
void PlaySearchedMove(int score) {
    if (score == INFINITE_SCORE || score == -INFINITE_SCORE || score == SCORE_NONE) score = nLastScore;
    else nLastScore = score;
    PrintThinking(score, nSideToMove, "", 1);
    char text[MOVE_TEXT_SIZE + 8];
    XboardMoveText(bestMove, text, 1);
    std::printf("\n%s\n", text);
    std::fflush(stdout);
    MakeMove(bestMove, gamePosition);
    LogPrintf("< %s, nFifty=%d\n", text, gamePosition.nFifty());
    RecordMove(bestMove);
    AnnounceGameEnd(score);
    ApplyResignRule(score);
}

// Steps 1 to 7: the book's move or the search's, played when the engine
// thinks. Returns the search's move when it was played; none otherwise.
MoveChoice SearchAndPlay() {
    StartSearch();
    const MoveChoice choice = SearchForMove();
    if (choice.fromBook) {
        PlayBookMove(choice.move);
        return MoveChoice{};
    }
    if (choice.found) PlaySearchedMove(choice.score);
    else if (NoLineFound() && !SearchStopping() && nEngineMode != ENGINE_ANALYZING) AnnounceNoMove();
    return choice;
}

void Hold() {
    ApplyPendingOptions();
    LogPrintf("Engine holding...\n");
    ShowPrompt();
    GoIdle();
}

}  // namespace

void PlayBookMove(const Move& move) {
    bestMove = move;
    bBookMove = 1;
    AnnounceBookMove(bestMove);
    MakeMove(bestMove, gamePosition);
    RecordMove(bestMove);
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
    const MoveChoice played = SearchAndPlay();
    LogPrintf("Before Pondering Prep -- nEngineMode == %d, nEngineCommand = %d\n", nEngineMode.load(),
              nEngineCommand.load());
    AnswerPendingPings();
    // A command put off during the search runs first; it changes the game.
    if (played.found && !bDeferredCommand) PreparePonder(played);
    if (nEngineMode != ENGINE_ANALYZING && nEngineCommand != COMMAND_PONDER) Hold();
}
