/*
 * Checks that FEN text is parsed into a board and written back correctly, and that position keys
 * follow the parsed state. The parser tests fill a fresh Position and then read its squares,
 * rights and clocks, or write it out again and compare the text. The side to move and the material
 * counters are globals that parsing overwrites, so they are read straight after the parse they
 * belong to. Malformed texts run as a parameterised suite, and a table of whole positions covers
 * the reachability test.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/fen.h"
#include "board/keys.h"
#include "tests/case_names.h"

namespace {

// The move number is 0 because WriteFen ends with 0 even after a text ending in 1, so the usual
// final 1 would not survive the round trip.
constexpr char START_MOVE_ZERO_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0";

std::string RoundTrip(const char* text) {
    Position position;
    EXPECT_EQ(ParseFen(text, position, nullptr), 0) << text;
    char buffer[FEN_TEXT_SIZE];
    return WriteFen(position, buffer);
}

TEST(Fen, StartPositionRoundTrips) {
    EXPECT_EQ(RoundTrip(START_MOVE_ZERO_FEN), START_MOVE_ZERO_FEN);
    // The counters live outside Position, so they still hold what the parse counted after
    // RoundTrip's own position is gone.
    EXPECT_EQ(twWhite, 4030);
    EXPECT_EQ(twBlack, 4030);
    EXPECT_EQ(pieceTotal, 32);
    EXPECT_EQ(pieceTypeCounts[PAWN], 8);
    EXPECT_EQ(pieceTypeCounts[6 + KING], 1);
}

TEST(Fen, PlacementAloneDerivesCastlingAndWhiteToMove) {
    Position position;
    // Start from the other side, so that WHITE afterwards can only come from the parse.
    nSideToMove = BLACK;
    ASSERT_EQ(ParseFen("4k3/8/8/8/8/8/8/R3K2R", position, nullptr), 0);
    EXPECT_EQ(nSideToMove, WHITE);
    // With no castling field the rights come from kings and rooks on their home squares; black has
    // no rooks here and gets none.
    EXPECT_EQ(position.castleRights(), CASTLE_WHITE_KING | CASTLE_WHITE_QUEEN);
    EXPECT_EQ(position.whiteKingSquare(), SQUARE_E1);
    EXPECT_EQ(position.blackKingSquare(), SQUARE_E8);
    EXPECT_EQ(position.epPawnSquare(), NO_SQUARE);
}

struct RejectCase {
    const char* fen;
    const char* reason;
};

class FenRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(FenRejects, ReturnsMinusOne) {
    Position position;
    EXPECT_EQ(ParseFen(GetParam().fen, position, nullptr), -1) << GetParam().reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FenRejects,
    ::testing::Values(RejectCase{"4k3/8/8/8/8/8/8/4K2R w Q - 0 1", "castling right without its rook"},
                      RejectCase{"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", "en passant without the pawn"},
                      RejectCase{"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "bad side"},
                      RejectCase{"4k3/8/8/8/8/8/8/4K3 w KQkq\n", "line feed on the castling field"},
                      RejectCase{"4k3/8/8/8/8/8/8/4KX2 w - - 0 1", "unknown piece letter"},
                      RejectCase{"4k3/8/8/8/8/8/8/4K3/8/P7 w - - 0 1", "a piece below rank 1"},
                      RejectCase{"00k7/8/8/8/8/8/8/4K3 w - - 0 1", "a run that moves above rank 8"},
                      RejectCase{"4k3/8/8/8/8/8/8/4K3 w - e4 0 1", "en-passant square on rank 4"}),
    NamedBy<&RejectCase::reason>());

TEST(Fen, EnPassantSquareIsThePawnAndIsWrittenBack) {
    Position position;
    ASSERT_EQ(ParseFen("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", position, nullptr), 0);
    // Squares are 16 * row + file with row 0 as rank 8, so the pawn on e4 is 16 * 4 + 4 = 68. The
    // text names e3, the square behind it, and the writer has to convert back.
    EXPECT_EQ(position.epPawnSquare(), 68);
    char buffer[FEN_TEXT_SIZE];
    EXPECT_STREQ(WriteFen(position, buffer), "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 0");
}

TEST(Fen, FullMoveBelowOneGivesOne) {
    Position position;
    int32_t fullMove = 0;
    ASSERT_EQ(ParseFen("4k3/8/8/8/8/8/8/4K3 w - - 0 0", position, &fullMove), 0);
    EXPECT_EQ(fullMove, 1);
    ASSERT_EQ(ParseFen("4k3/8/8/8/8/8/8/4K3 w - - 3 -5", position, &fullMove), 0);
    EXPECT_EQ(fullMove, 1);
    EXPECT_EQ(position.nFifty(), 3);
    ASSERT_EQ(ParseFen("4k3/8/8/8/8/8/8/4K3 w - - 7 42\n", position, &fullMove), 0);
    EXPECT_EQ(fullMove, 42);
}

TEST(Fen, CastlingFieldStopsAtDash) {
    Position position;
    ASSERT_EQ(ParseFen("r3k2r/8/8/8/8/8/8/R3K2R w K-q - 0 1", position, nullptr), 0);
    // The q after the dash is ignored, although black's king and rook would allow that right.
    EXPECT_EQ(position.castleRights(), CASTLE_WHITE_KING);
}

TEST(Fen, TwoDigitRunAdvancesARowWithoutChangingTheFile) {
    Position position;
    ASSERT_EQ(ParseFen("16K6k", position, nullptr), 0);
    EXPECT_EQ(position.whiteKingSquare(), 16);  // a7: one row down, file a kept
    // 16 for the white king's square, 1 for the king itself and 6 for the run give 23, which is
    // h7.
    EXPECT_EQ(position.blackKingSquare(), 23);
}

TEST(Fen, LaterKingWinsTheKingSquare) {
    Position position;
    ASSERT_EQ(ParseFen("4k3/8/8/8/8/8/K7/4K3 w - - 0 1", position, nullptr), 0);
    EXPECT_EQ(position.whiteKingSquare(), SQUARE_E1);
}

struct ReachableCase {
    const char* fen;
    int reachable;
    const char* why;
};

TEST(Fen, ReachablePositionsHaveOneKingEachNoBackRankPawnAndNoCheckOnTheSideNotToMove) {
    // Promotion cases weigh pieces beyond the starting set against missing pawns. QQRRRNN beside
    // six pawns has one extra queen and one extra rook, which two missing pawns cover; the knight
    // added on h3 would need a third.
    const ReachableCase cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 1, "a plain position"},
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", 1, "the side to move in check"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", 0, "no black king"},
        {"4k3/8/8/8/8/8/K7/4K3 w - - 0 1", 0, "two white kings"},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, "a white pawn on the last rank"},
        {"4k3/8/8/8/8/8/8/p3K3 b - - 0 1", 0, "a black pawn on the first rank"},
        {"4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", 0, "the side not to move in check"},
        {"8/8/8/8/8/8/8/3Kk3 b - - 0 1", 0, "kings side by side"},
        {"qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1", 0, "fifteen queens a side"},
        {"4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1", 0, "a second queen beside eight pawns"},
        {"4k3/8/8/8/8/8/1PPPPPPP/QQ2K3 w - - 0 1", 1, "a second queen for a missing pawn"},
        {"4k3/8/8/8/8/7N/2PPPPPP/QQRRRNNK w - - 0 1", 0, "three promotions for two missing pawns"},
        {"4k3/8/8/8/8/8/2PPPPPP/QQRRRNNK w - - 0 1", 1, "two promotions for two missing pawns"},
        {"2b1kb2/pppppppp/8/8/8/8/8/4K3 b - - 0 1", 1, "two bishops on squares of either colour"},
        {"1b2kb2/pppppppp/8/8/8/8/8/4K3 b - - 0 1", 0, "two bishops on light squares beside eight pawns"},
        {"1b2kb2/ppppppp1/8/8/8/8/8/4K3 b - - 0 1", 1, "a light-squared bishop for a missing pawn"},
        {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", 0, "nine white pawns"},
    };
    for (const ReachableCase& c : cases) {
        Position position;
        ASSERT_EQ(SetUpPosition(c.fen, position), 0) << c.fen;
        EXPECT_EQ(IsReachablePosition(position, nSideToMove), c.reachable) << c.why;
    }
}

TEST(Keys, TableValuesAreFixedAndDistinct) {
    EXPECT_EQ(zobristTables[0], 0x015A0082u);
    EXPECT_EQ(zobristTables[KEY_CASTLE_BASE], 0x732DFE80u);
    // A set drops duplicates, so the sizes match only when no two table entries are equal.
    std::set<uint32_t> values(zobristTables.begin(), zobristTables.end());
    EXPECT_EQ(values.size(), static_cast<size_t>(KEY_TABLE_SIZE));
}

TEST(Keys, SideToMoveAndEnPassantChangeTheKey) {
    Position position;
    ASSERT_EQ(ParseFen("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", position, nullptr), 0);
    uint32_t black = ComputeKey(position, BLACK);
    // Parts common to both keys cancel under XOR, leaving just the two side keys.
    EXPECT_EQ(black ^ ComputeKey(position, WHITE), SideKey(WHITE) ^ SideKey(BLACK));
    position.epPawnSquare() = NO_SQUARE;
    EXPECT_EQ(black ^ ComputeKey(position, BLACK), EnPassantKey(68));
}

}  // namespace
