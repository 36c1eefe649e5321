/*
 * Plays moves on positions loaded from FEN and checks what MakeMove and UnmakeMove do to the
 * board, the hash key and the material counters. Keys carried along by the moves are compared with
 * ComputeKey, and undoing is checked by comparing the Position byte for byte with a copy taken
 * before. The counters twWhite, twBlack and pieceTotal are globals outside Position, so they need
 * checks of their own. LoadPosition has to come first in a test, since it sets up the position and
 * the counters alike.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "board/makemove.h"
#include "tests/board/board_setup.h"
#include "tests/board/counters.h"
#include "tests/board/make_unmake_walk.h"
#include "tests/case_names.h"

namespace {

class MakeUnmakeTree : public ::testing::TestWithParam<WalkPosition> {};

TEST_P(MakeUnmakeTree, KeyCountersAndBytes) {
    Position position;
    LoadPosition(GetParam().fen, position);
    EXPECT_EQ(CheckTree(position, nSideToMove, 3), "");
}

INSTANTIATE_TEST_SUITE_P(Walks, MakeUnmakeTree, ::testing::ValuesIn(WALK_POSITIONS), NamedBy<&WalkPosition::name>());

TEST(MakeMove, DoublePawnStepSetsTheEnPassantPawn) {
    Position position;
    LoadPosition(START_POSITION, position);
    uint32_t keyBefore = position.hashKey();
    Play(position, "e2e4");
    // The stored square is the pawn's own, not the one it passed: squares run from a8 = 0 in rows
    // of 16, so e4 is 4 * 16 + 4 = 68.
    EXPECT_EQ(position.epPawnSquare(), 68);
    EXPECT_EQ(position.hashKey(), ComputeKey(position, BLACK));
    uint32_t pieceChange = PieceKey(WHITE | PAWN, 0x64) ^ PieceKey(WHITE | PAWN, 68);
    // XOR of the two keys leaves just the terms that changed: the pawn out of e2 (0x64) and into
    // e4, the side to move, and the new en passant key. No castling term appears because no right
    // is lost.
    EXPECT_EQ(position.hashKey() ^ keyBefore, pieceChange ^ SideKey(WHITE) ^ SideKey(BLACK) ^ EnPassantKey(68));
}

struct RightsCase {
    const char* fen;
    const char* move;
    // Bits 1 and 2 are White's king and queen side, 4 and 8 Black's. From 15, h8h1 clears 4 for
    // the rook that left and 1 for the rook taken, leaving 10.
    int rightsAfter;
    const char* why;
};

class CastlingRights : public ::testing::TestWithParam<RightsCase> {};

TEST_P(CastlingRights, ClearedByTheSquaresTouched) {
    const RightsCase& c = GetParam();
    Position position;
    LoadPosition(c.fen, position);
    Play(position, c.move);
    EXPECT_EQ(position.castleRights(), c.rightsAfter) << c.move;
    EXPECT_EQ(position.hashKey(), ComputeKey(position, nSideToMove)) << c.move;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CastlingRights,
    ::testing::Values(RightsCase{"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1", 13, "the queen side rook leaves"},
                      RightsCase{"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", 5, "rook takes rook"},
                      RightsCase{"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", 12, "the king steps"},
                      RightsCase{"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 12, "the king castles"},
                      RightsCase{"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h1", 10, "black rook takes rook"},
                      RightsCase{"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", 3, "black castles queen side"}),
    NamedBy<&RightsCase::why>());

TEST(MakeMove, CastlingMovesTheRookAndUnmakeReturnsIt) {
    Position position;
    LoadPosition("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", position);
    Position before = position;
    Move move = Play(position, "e8c8");
    EXPECT_EQ(position.cell[3], BLACK | ROOK);
    EXPECT_EQ(position.cell[0], 0);
    EXPECT_EQ(position.blackKingSquare(), 2);
    UnmakeMove(move, position);
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0);
}

TEST(MakeMove, EnPassantCapture) {
    Position position;
    LoadPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6 7 1", position);
    Move move = Play(position, "e5d6");
    EXPECT_EQ(position.nFifty(), 0);
    EXPECT_EQ(move.captureSquare, 0x33);  // d5, not d6
    EXPECT_EQ(move.capturedPiece, BLACK | PAWN);
    EXPECT_EQ(position.cell[0x33], 0);
    EXPECT_EQ(twBlack, 0);
    EXPECT_EQ(pieceTotal, 3);
}

TEST(MakeMove, CapturingPromotionToAKnight) {
    Position position;
    LoadPosition("2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", position);
    int32_t white = twWhite;
    int32_t black = twBlack;
    Move move = Play(position, "b7c8N");
    // White swaps a pawn for a knight, so its total grows by the difference of the two values,
    // while Black loses the 500 of its rook.
    EXPECT_EQ(twWhite - white, 220);
    EXPECT_EQ(twBlack - black, -500);
    EXPECT_EQ(position.cell[2], WHITE | KNIGHT);
    EXPECT_EQ(position.hashKey(), ComputeKey(position, BLACK));
    UnmakeMove(move, position);
    EXPECT_EQ(position.cell[0x11], WHITE | PAWN);
    EXPECT_EQ(twWhite, white);
    EXPECT_EQ(twBlack, black);
}

TEST(MakeMove, FiftyMoveCounter) {
    Position position;
    LoadPosition("4k3/8/8/8/8/8/4P3/R3K3 w - - 41 1", position);
    Play(position, "a1a5");
    EXPECT_EQ(position.nFifty(), 42);
    Play(position, "e8d7");
    Play(position, "e2e4");
    EXPECT_EQ(position.nFifty(), 0);
}

TEST(MakeMove, SameSquaresChangeNothing) {
    Position position;
    LoadPosition(KIWIPETE, position);
    Position before = position;
    Counters counters = CurrentCounters();
    Move move{};
    // With from equal to to, MakeMove must return 0 and touch neither the position nor the
    // counters; treated as a real king move it would cost White its castling rights.
    move.from = move.to = SQUARE_E1;
    EXPECT_EQ(MakeMove(move, position), 0);
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0);
    EXPECT_TRUE(CurrentCounters() == counters);
}

}  // namespace
