// The book probe at a ponder hit follows the think sequence's rule: only in
// the first 60 plies of the game.
#include <gtest/gtest.h>

#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/ponder.h"
#include "tests/book/book_fixture.h"

namespace {

using PonderHit = BookFolder;

// Plays e2e4 as the ponder move at the given ply, then the opponent's same
// move arrives; the book knows 1. e4 e5.
void HitAfterE4(int ply) {
    NewGame(gamePosition);
    nGameMove = ply;
    MoveList list;
    const int count = GenerateMoves(gamePosition, nSideToMove, 0, list);
    for (int i = 0; i < count; ++i) {
        char text[MOVE_TEXT_SIZE];
        if (std::strcmp(MoveToText(list.moves[i], text, 0), "e2e4") == 0) ponderMove = list.moves[i];
    }
    Move move = ponderMove;
    MakeMove(move, gamePosition);
    RecordMove(move);
    nEngineMode = ENGINE_PONDERING;
    nEngineCommand = COMMAND_NONE;
    bBookMove = 0;
    PonderHitTest(move);
}

TEST_F(PonderHit, AsksTheBookOnlyInTheFirstSixtyPlies) {
    const std::vector<uint8_t> e4e5 = {0x0C, 0x5C, 0xF4, 0x64};
    Load(&e4e5, &e4e5);
    struct Case {
        int ply;
        int command;
        int bookMove;
    } cases[] = {{0, COMMAND_ABORT, 1}, {58, COMMAND_ABORT, 1}, {59, COMMAND_NONE, 0}, {70, COMMAND_NONE, 0}};
    for (const Case& c : cases) {
        HitAfterE4(c.ply);
        EXPECT_EQ(nEngineMode, ENGINE_THINKING) << c.ply;
        EXPECT_EQ(nEngineCommand, c.command) << c.ply;
        EXPECT_EQ(bBookMove, c.bookMove) << c.ply;
    }
    nEngineMode = ENGINE_IDLE;
    nEngineCommand = COMMAND_NONE;
}

}  // namespace
