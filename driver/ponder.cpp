// Pondering: the expected reply, and the ponder search's hit or miss.
#include "driver/ponder.h"

#include <initializer_list>

#include "board/makemove.h"
#include "board/movegen.h"
#include "driver/engine_state.h"
#include "driver/front_end.h"
#include "driver/game.h"
#include "driver/input.h"
#include "driver/book_move.h"
#include "driver/settings.h"
#include "search/hash.h"
#include "search/search.h"

namespace {

bool ponderMoveOnBoard = false;

// The reply must be a legal move of the game position, with its generated flags.
bool FindLegalReply() {
    MoveList list;
    int count = GenerateMoves(gamePosition, nSideToMove, 0, list);
    for (int i = 0; i < count; ++i) {
        if (SameMove(list.moves[i], ponderMove)) {
            ponderMove = list.moves[i];
            return true;
        }
    }
    return false;
}

}  // namespace

void AddExpectedReply(MoveChoice& choice) {
    const SearchThread& search = MainThread();
    for (const PvLine* line : {&search.rootLine, &search.previousLine}) {
        if (line->count >= 2 && SameMove(line->moves[0], choice.move)) {
            choice.hasReply = true;
            choice.reply = line->moves[1];
            return;
        }
    }
}

void PreparePonder(const MoveChoice& choice) {
    if (!bPonder || nEngineMode != ENGINE_THINKING || nComputerSide == 0) return;
    // The ponder move and the engine's answer to it both need room in the record.
    if (nGameMove + 2 > GAME_HISTORY_SIZE) return;
    if (choice.hasReply) ponderMove = choice.reply;
    if (!choice.hasReply || !FindLegalReply()) {
        LogPrintf("Bailing on pondering as there is no expected reply in the PV\n");
        return;
    }
    MakeMove(ponderMove, gamePosition);
    RecordMove(ponderMove);
    ponderMoveOnBoard = true;
    char text[MOVE_TEXT_SIZE];
    LogPrintf("Pondering on %s\n", MoveToText(ponderMove, text, 0));
    if (CountLegalMoves() > 0) AskToPonder();
    else TakeBackPonderMove();
}

void TakeBackPonderMove() {
    if (!ponderMoveOnBoard) return;
    TakeBackMove();
    ponderMoveOnBoard = false;
}

void PonderHitTest(const Move& move) {
    if (!SameMove(move, ponderMove)) {
        LogPrintf("No Ponder hit!\n");
        MoveNow();
        return;
    }
    LogPrintf("Ponder hit!\n");
    ThinkFromPonderHit();
    // The think sequence would play the book's move: stop for it.
    if (BookHasMove()) {
        AbortSearch();
        bBookMove = 1;
    }
}

void WaitForCommand(SearchWait reason) {
    // The main thread has stopped iterating: the helpers stop too.
    StopHelpers();
    while (!SearchStopping() && nEngineMode != ENGINE_THINKING) {
        frontEnd->awaitCommand(reason);
        ReadAndDispatch();
    }
}
