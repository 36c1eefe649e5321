// The book's answer as a legal move, played in the game as the think
// sequence does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "book/book.h"
#include "driver/book_move.h"
#include "driver/engine_state.h"
#include "driver/settings.h"
#include "search/search.h"
#include "xboard/think.h"

namespace {

// Each test feeds a book answer as text to MatchBookMove and, if that finds a move, to
// PlayBookMove, then checks the printed line and the game's state. That state is global, so the
// fixture resets it before each test, and Play fills bookFrom and bookTo before it asks for a
// match. Cells count from a8 at 0, with 16 to a rank.
constexpr char START_POSITION[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class PlayBookMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetGame(START_POSITION);
        // The tests expect 1 here and in bBookMove after a book move, so both must start at 0.
        nGameMove = 0;
        bComputerOpponent = 0;
        kibitz = 0;
        bBookMove = 0;
    }

    static void SetGame(const char* fen) {
        // ASSERT_EQ returns from SetGame only: a refused FEN fails the test, but the test's body
        // runs on.
        ASSERT_EQ(SetUpPosition(fen, gamePosition), 0);
    }

    // The book's answer played; returns what went to standard output.
    static std::string Play(const char* from, const char* to, int expected) {
        std::snprintf(bookFrom, sizeof bookFrom, "%s", from);
        std::snprintf(bookTo, sizeof bookTo, "%s", to);
        ::testing::internal::CaptureStdout();
        Move move;
        const int matched = MatchBookMove(&move);
        EXPECT_EQ(matched, expected) << from << to;
        // move starts uninitialised, so it is read only after a match.
        if (matched) PlayBookMove(move);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(PlayBookMoveTest, PlaysAnnouncesAndRecordsTheMatchingMove) {
    EXPECT_EQ(Play("E2", "E4", 1), "\nmove e2e4\n");
    // e2 lies six ranks below rank 8 on file 4, so 6 * 16 + 4 = 100; e4 is 4 * 16 + 4 = 68.
    EXPECT_EQ(bestMove.from, 100);  // e2
    EXPECT_EQ(bestMove.to, 68);     // e4
    EXPECT_EQ(gamePosition.cell[68], WHITE | PAWN);
    EXPECT_EQ(gamePosition.cell[100], 0);
    EXPECT_EQ(nSideToMove, BLACK);
    EXPECT_EQ(nGameMove, 1);
    EXPECT_EQ(GameHistory[0].from, 100);
    EXPECT_EQ(bBookMove, 1);
}

TEST_F(PlayBookMoveTest, CastlingIsTheKingsTwoSquareMove) {
    SetGame("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1");
    EXPECT_EQ(Play("e8", "c8", 1), "\nmove e8c8\n");  // the book's case does not matter
    EXPECT_EQ(gamePosition.cell[2], BLACK | KING);
    // The rook has gone from a8 to d8, though the answer named only the king's squares.
    EXPECT_EQ(gamePosition.cell[3], BLACK | ROOK);
    EXPECT_EQ(gamePosition.cell[0], 0);
}

TEST_F(PlayBookMoveTest, KibitzesAgainstComputersOrWhenAsked) {
    for (int computer : {0, 1}) {
        // The first pass has already played g1f3, so the second needs a fresh position; SetUp also
        // clears both flags and must come before they are set.
        SetUp();
        bComputerOpponent = computer;
        kibitz = !computer;
        EXPECT_EQ(Play("G1", "F3", 1), "\nmove g1f3\ntellics kibitz book move:move g1f3\n") << computer;
    }
}

// An answer that is no legal move leaves the game alone; the caller searches.
TEST_F(PlayBookMoveTest, AnswersThatAreNoLegalMovePlayNothing) {
    const struct {
        const char* fen;
        const char* from;
        const char* to;
    } cases[] = {{START_POSITION, "E2", "E5"},
                 {START_POSITION, "E7", "E5"},
                 {"k7/4P3/8/8/8/8/8/7K w - - 0 1", "E7", "E8"}};  // a promotion needs its letter
    for (const auto& c : cases) {
        SetGame(c.fen);
        Position before = gamePosition;
        EXPECT_EQ(Play(c.from, c.to, 0), "") << c.fen;
        EXPECT_EQ(std::memcmp(&before, &gamePosition, sizeof before), 0) << c.fen;
        EXPECT_EQ(nGameMove, 0);
        EXPECT_EQ(nSideToMove, WHITE);
        EXPECT_EQ(bBookMove, 0);
    }
}

}  // namespace
