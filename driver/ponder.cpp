// Pondering on the expected reply, and analysis mode.
#include "driver/ponder.h"

#include <cstdio>

#include "board/makemove.h"
#include "board/movegen.h"
#include "driver/engine_state.h"
#include "driver/front_end.h"
#include "driver/game.h"
#include "driver/input.h"
#include "driver/settings.h"
#include "driver/book_move.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/search.h"

namespace {

bool ponderMoveOnBoard = false;

bool SameSquares(const Move& a, const Move& b) { return a.from == b.from && a.to == b.to; }

// The expected reply: the second move of this search's line, or of the last
// completed iteration's line when that starts with the move just played.
bool ChooseExpectedReply() {
    const SearchThread& search = MainThread();
    if (search.rootLine.count >= 2) {
        ponderMove = search.rootLine.moves[1];
        return true;
    }
    if (search.previousLine.count >= 2 && SameSquares(search.previousLine.moves[0], bestMove)) {
        ponderMove = search.previousLine.moves[1];
        return true;
    }
    return false;
}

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

void PreparePonder() {
    if (!bPonder || nEngineMode != ENGINE_THINKING || nComputerSide == 0) return;
    // The ponder move and the engine's answer to it both need room in the record.
    if (nGameMove + 2 > GAME_HISTORY_SIZE) return;
    if (!ChooseExpectedReply() || !FindLegalReply()) {
        LogPrintf("Bailing on pondering as there is no expected reply in the PV\n");
        return;
    }
    MakeMove(ponderMove, gamePosition);
    RecordMove(ponderMove);
    ponderMoveOnBoard = true;
    char text[MOVE_TEXT_SIZE];
    LogPrintf("Pondering on %s\n", MoveToText(ponderMove, text, 0));
    if (CountLegalMoves() > 0) nEngineCommand = COMMAND_PONDER;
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
        nEngineCommand = COMMAND_MOVE_NOW;
        return;
    }
    LogPrintf("Ponder hit!\n");
    nPonderElapsed = TickCount() - nSearchStart;
    nEngineMode = ENGINE_THINKING;
    // The think sequence would play the book's move: stop for it.
    if (BookHasMove()) {
        nEngineCommand = COMMAND_ABORT;
        bBookMove = 1;
    }
}

void WaitForCommand(const char* message) {
    // The main thread has stopped iterating: the helpers stop too.
    StopHelpers();
    while (nEngineCommand != COMMAND_ABORT && nEngineCommand != COMMAND_MOVE_NOW && nEngineMode != ENGINE_THINKING) {
        frontEnd->awaitCommand(message);
        ReadAndDispatch();
    }
}
