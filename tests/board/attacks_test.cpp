/*
 * Checks the board's attack questions against fixed positions: whether a colour attacks a square,
 * whether a king is in check, whether a piece reaches along a numbered ray, and what a series of
 * captures on one square wins. Two tables each feed one parameterised test, with a FEN, a square,
 * a colour and the answer in every case. SquareAttacks loads a Position of its own, while Exchange
 * goes through searchPosition, because StaticExchange is given only a square and a colour.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/board/board_setup.h"
#include "tests/case_names.h"

namespace {

struct AttackCase {
    const char* fen;
    int square;
    // The side whose attack is asked about: with a white pawn on e4, d5 and WHITE give 1.
    int colour;
    int expected;
    const char* why;
};

class SquareAttacks : public ::testing::TestWithParam<AttackCase> {};

TEST_P(SquareAttacks, Answer) {
    const AttackCase& c = GetParam();
    Position position;
    LoadPosition(c.fen, position);
    EXPECT_EQ(IsSquareAttacked(position, c.square, c.colour), c.expected) << c.why;
}

// A square is 16 times its row, counted down from rank 8, plus its file counted from a: d5 is row
// 3, file 3, so 0x33. Adding 16 steps one rank towards White, so C1 - 16 below is c2 and E3 + 17
// is f2.
constexpr int D5 = 0x33, F5 = 0x35, D3 = 0x53, E5 = 0x34, C1 = 0x72, E4 = 0x44, D4 = 0x43, F4 = 0x45, E3 = 0x54;

INSTANTIATE_TEST_SUITE_P(
    Table, SquareAttacks,
    ::testing::Values(AttackCase{"k7/8/8/8/4P3/8/8/K7 w - - 0 1", D5, WHITE, 1, "white pawn takes up-left"},
                      AttackCase{"k7/8/8/8/4P3/8/8/K7 w - - 0 1", F5, WHITE, 1, "white pawn takes up-right"},
                      AttackCase{"k7/8/8/8/4P3/8/8/K7 w - - 0 1", D3, WHITE, 0, "not backwards"},
                      AttackCase{"k7/8/8/8/4P3/8/8/K7 w - - 0 1", E5, WHITE, 0, "not straight ahead"},
                      AttackCase{"k7/8/8/4p3/8/8/8/K7 w - - 0 1", D4, BLACK, 1, "black pawn takes down-left"},
                      AttackCase{"k7/8/8/4p3/8/8/8/K7 w - - 0 1", F4, BLACK, 1, "black pawn takes down-right"},
                      AttackCase{"k7/8/8/4p3/8/8/8/K7 w - - 0 1", D5 + 16 + 16, WHITE, 0, "wrong colour"},
                      AttackCase{"k7/8/8/8/8/8/8/RN2K3 w - - 0 1", C1, WHITE, 0, "own knight blocks the rook"},
                      AttackCase{"k7/8/8/8/8/8/8/Rn2K3 w - - 0 1", C1, WHITE, 0, "enemy knight blocks the rook"},
                      AttackCase{"k7/8/8/8/8/8/8/R3K3 w - - 0 1", C1, WHITE, 1, "open rank"},
                      AttackCase{"k7/8/8/8/8/8/8/R3K3 w - - 0 1", C1 - 16, WHITE, 0, "rook not diagonal"},
                      AttackCase{"k7/8/8/8/3K4/8/8/8 w - - 0 1", E3, WHITE, 1, "king next door"},
                      AttackCase{"k7/8/8/8/3K4/8/8/8 w - - 0 1", E3 + 17, WHITE, 0, "king only one step"},
                      AttackCase{"k7/8/8/8/4N3/8/8/K7 w - - 0 1", E5, WHITE, 0, "knight not next door"},
                      AttackCase{"k7/8/8/8/4N3/8/8/K7 w - - 0 1", 0x25, WHITE, 1, "knight to f6"},
                      AttackCase{"k7/8/8/8/4Q3/8/8/K7 w - - 0 1", E4, WHITE, 0, "own square not counted"},
                      AttackCase{"k7/8/8/8/4B3/8/8/K7 w - - 0 1", 0x11, WHITE, 1, "bishop long diagonal to b7"},
                      AttackCase{"k7/8/2p5/8/4B3/8/8/K7 w - - 0 1", 0x11, WHITE, 0, "bishop blocked on c6"}),
    NamedBy<&AttackCase::why>());

TEST(IsInCheck, UsesTheKingCell) {
    Position position;
    LoadPosition("4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", position);
    EXPECT_EQ(IsInCheck(position, BLACK), 1);
    EXPECT_EQ(IsInCheck(position, WHITE), 0);
    EXPECT_EQ(position.inCheck(), 1);
}

TEST(AttacksAlongRay, PieceRules) {
    EXPECT_EQ(AttacksAlongRay(KING, WHITE, 3, 1), 1);
    EXPECT_EQ(AttacksAlongRay(KING, WHITE, 3, 2), 0);
    EXPECT_EQ(AttacksAlongRay(QUEEN, BLACK, 7, 6), 1);
    EXPECT_EQ(AttacksAlongRay(ROOK, WHITE, 4, 5), 1);
    EXPECT_EQ(AttacksAlongRay(ROOK, WHITE, 5, 1), 0);
    EXPECT_EQ(AttacksAlongRay(BISHOP, WHITE, 8, 3), 1);
    EXPECT_EQ(AttacksAlongRay(BISHOP, WHITE, 1, 1), 0);
    EXPECT_EQ(AttacksAlongRay(KNIGHT, WHITE, 1, 1), 0);
    // The pawns of the two colours share out rays 5 to 8, the diagonals, which leaves 1 to 4 as
    // the straight lines. The right-hand sides are 0 or 1, so a yes must be exactly 1 and not just
    // any nonzero value.
    for (int ray = 1; ray <= 8; ++ray) {
        EXPECT_EQ(AttacksAlongRay(PAWN, WHITE, ray, 1), ray == 6 || ray == 7) << ray;
        EXPECT_EQ(AttacksAlongRay(PAWN, BLACK, ray, 1), ray == 5 || ray == 8) << ray;
        EXPECT_EQ(AttacksAlongRay(PAWN, BLACK, ray, 2), 0) << ray;
    }
}

struct ExchangeCase {
    const char* fen;
    int square;
    int colour;
    int expected;
    const char* why;
};

class Exchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(Exchange, ExpectedGainAndBoardUntouched) {
    const ExchangeCase& c = GetParam();
    SetUpSearch(c.fen);
    Position before = searchPosition;
    EXPECT_EQ(StaticExchange(c.square, c.colour), c.expected) << c.why;
    // Compares every byte of the position, so whatever the exchange changes on the way must be put
    // back before it returns.
    EXPECT_EQ(std::memcmp(&before, &searchPosition, sizeof before), 0) << c.why;
}

// The gains are the capturer's, with both sides free to stop. A pawn taking the knight on d5 and
// being retaken gives 320 - 100 = 220; a lone rook doing so would give 320 - 500, and since the
// capture can be declined the answer is 0. With a second rook behind the first, 320 - 500 + 500
// leaves 320.
INSTANTIATE_TEST_SUITE_P(
    Table, Exchange,
    ::testing::Values(
        ExchangeCase{"4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", D5, WHITE, 220, "pawn takes defended knight"},
        ExchangeCase{"4k3/8/4p3/3r4/8/8/8/3QK3 w - - 0 1", D5, WHITE, 0, "queen takes defended rook: never below 0"},
        ExchangeCase{"4k3/8/8/3r4/8/8/8/3QK3 w - - 0 1", D5, WHITE, 500, "undefended rook"},
        ExchangeCase{"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", D5, WHITE, 0, "empty square"},
        ExchangeCase{"4k3/8/8/3R4/8/8/8/3QK3 w - - 0 1", D5, WHITE, 0, "own piece"},
        ExchangeCase{"3rk3/8/8/3n4/8/8/3R4/3RK3 w - - 0 1", D5, WHITE, 320, "rook battery wins the knight"},
        ExchangeCase{"3rk3/8/8/3n4/8/8/3R4/4K3 w - - 0 1", D5, WHITE, 0, "a single rook loses itself"},
        ExchangeCase{"4k3/8/2p5/3n4/4P3/8/8/3QK3 w - - 0 1", D5, WHITE, 320, "the pawn takes first, the queen retakes"},
        ExchangeCase{"3rk3/8/8/8/8/8/3p4/4K3 w - - 0 1", 0x63, WHITE, 100, "a king's capture counts as unanswered"},
        ExchangeCase{"4k3/8/5n2/8/4P3/8/8/4K3 b - - 0 1", E4, BLACK, 100, "black knight takes a loose pawn"}),
    NamedBy<&ExchangeCase::why>());

}  // namespace
