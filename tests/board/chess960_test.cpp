// Chess960 on the board: its FEN castling fields, castling from any start,
// the rights a move takes away, make and unmake, and perft counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/rules.h"
#include "tests/board/board_setup.h"
#include "tests/board/make_unmake_walk.h"
#include "tests/case_names.h"

namespace {

// Positions are set up for Chess960 while a test runs, and for standard
// chess again after it.
class Chess960Board : public ::testing::Test {
protected:
    // ParseFen goes by this global: the field HAha is accepted while it is 1 and refused while it
    // is 0.
    void SetUp() override { chess960 = 1; }
    void TearDown() override { chess960 = 0; }
};

// TEST_P needs a fixture that carries its parameter type, so the tables cannot use Chess960Board.
// Each table names its own instance of this template, and GetParam then returns that table's case
// struct.
template <typename Case>
class Chess960Table : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { chess960 = 1; }
    // Runs after a failed test body too, so a failure here does not leave later standard chess
    // tests in Chess960 mode.
    void TearDown() override { chess960 = 0; }
};

// The castling field (the third) of the FEN that WriteFen gives for the position of fen.
std::string WrittenCastling(const char* fen) {
    Position position;
    LoadPosition(fen, position);
    const std::string written = FenOf(position, nSideToMove);
    // The inner find stops at the space before the side to move and the outer one at the space
    // after it; one further on is the first character of the castling field.
    const size_t start = written.find(' ', written.find(' ') + 1) + 1;
    return written.substr(start, written.find(' ', start) - start);
}

struct FenCase {
    const char* name;
    const char* fen;
    // A sum of bits: 1 for White's king side, 2 for White's queen side, 4 and 8 for Black's, so 15
    // is all four.
    int rights;
    const char* written;  // the castling field written back
};

using ReadAndWritten = Chess960Table<FenCase>;

TEST_P(ReadAndWritten, RightsAndTheFormRead) {
    const FenCase& c = GetParam();
    Position position;
    LoadPosition(c.fen, position);
    // Holds for every row, even the standard array and the position without rights: it is the mode
    // at set-up that counts, not the placing of the pieces.
    EXPECT_TRUE(IsChess960(position));
    EXPECT_EQ(position.castleRights(), c.rights);
    EXPECT_EQ(WrittenCastling(c.fen), c.written);
}

// A field written wholly in file letters comes back in file letters, and the order is always White
// before Black, king side before queen side: ahAH returns as HAha. In XFenMixed the K makes it
// X-FEN, and since the black rook on b8 is the outermost on its side, its b comes back as q. A FEN
// that ends before the field gets every right its kings and rooks allow, whereas a dash gives
// none.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReadAndWritten,
    ::testing::Values(
        FenCase{"XFenStart", "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", 15, "KQkq"},
        FenCase{"ShredderStart", "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", 15, "HFhf"},
        FenCase{"ShredderStandardArray", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", 15, "HAha"},
        FenCase{"ShredderInAnyOrder", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w ahAH - 0 1", 15, "HAha"},
        FenCase{"XFenInnerRookByFile", "4k3/8/8/8/8/8/8/4KR1R w F - 0 1", CASTLE_WHITE_KING, "F"},
        FenCase{"XFenOuterRook", "4k3/8/8/8/8/8/8/4KR1R w K - 0 1", CASTLE_WHITE_KING, "K"},
        FenCase{"XFenOuterRookByFile", "4k3/8/8/8/8/8/8/4KR1R w H - 0 1", CASTLE_WHITE_KING, "H"},
        FenCase{"XFenMixed", "1r4kr/8/8/8/8/8/8/1R4KR b Kb - 0 1", CASTLE_WHITE_KING | CASTLE_BLACK_QUEEN, "Kq"},
        FenCase{"DoubleFischerRandom", "rknrqbbn/pppppppp/8/8/8/8/PPPPPPPP/NRQBKRBN w FBda - 0 1", 15, "FBda"},
        FenCase{"NoField", "rk4r1/8/8/8/8/8/8/1R3KR1 w", 15, "KQkq"},
        FenCase{"Dash", "rk4r1/8/8/8/8/8/8/1R3KR1 w - - 0 1", 0, "-"}),
    NamedBy<&FenCase::name>());

struct RejectCase {
    const char* name;
    const char* fen;
};

using Rejected = Chess960Table<RejectCase>;

TEST_P(Rejected, ReturnsMinusOne) {
    Position position;
    EXPECT_EQ(ParseFen(GetParam().fen, position, nullptr), -1);
}

// A right must name one rook of its own colour on the king's back rank. In FileOfTheOtherColour
// the capital H asks for a white rook, but the only rook on that file is Black's. In
// TwoRooksForOneRight, K already means the outermost rook on h1, so G would be a second king-side
// rook.
INSTANTIATE_TEST_SUITE_P(
    Fields, Rejected,
    ::testing::Values(RejectCase{"SideWithoutARook", "4k3/8/8/8/8/8/8/R3K3 w K - 0 1"},
                      RejectCase{"FileWithoutARook", "4k3/8/8/8/8/8/8/R3K2R w G - 0 1"},
                      RejectCase{"FileOfTheOtherColour", "4k2r/8/8/8/8/8/8/R3K3 w H - 0 1"},
                      RejectCase{"KingOffItsBackRank", "4k3/8/8/8/8/8/4K3/R6R w KQ - 0 1"},
                      RejectCase{"TwoRooksForOneRight", "4k3/8/8/8/8/8/8/4K1RR w KG - 0 1"},
                      RejectCase{"NotAFileLetter", "4k3/8/8/8/8/8/8/R3K2R w KX - 0 1"}),
    NamedBy<&RejectCase::name>());

// Uses no fixture, so it depends on chess960 being 0 when it starts.
TEST(Chess960Fen, StandardChessKeepsRefusingFileLetters) {
    Position position;
    EXPECT_EQ(ParseFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", position, nullptr), -1);
    EXPECT_EQ(ParseFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", position, nullptr), 0);
    EXPECT_FALSE(IsChess960(position));
}

// X-FEN names a rook by its file once another rook stands outside it.
TEST_F(Chess960Board, XFenWritesTheFileOnceTheRookIsNoLongerOutermost) {
    Position position;
    // The rook on h2 is off the back rank, so the one on g1 is the outermost there and K is enough
    // to name it. Once h2h1 is played, K would mean the h1 rook, and the unchanged right has to be
    // written as G.
    LoadPosition("4k3/8/8/8/8/8/7R/4K1R1 w K - 0 1", position);
    EXPECT_EQ(FenOf(position, WHITE), "4k3/8/8/8/8/8/7R/4K1R1 w K - 0 0");
    Play(position, "h2h1");
    EXPECT_EQ(FenOf(position, BLACK), "4k3/8/8/8/8/8/8/4K1RR b G - 0 0");
}

struct CastlingCase {
    const char* name;
    const char* fen;
    // Written as the king's square and then the rook's, with the king side first. The king's
    // destination does not appear: e1h1 takes it to g1.
    std::vector<std::string> castlings;  // the legal castling moves, in order
};

using Castlings = Chess960Table<CastlingCase>;

TEST_P(Castlings, LegalOnesInOrder) {
    const CastlingCase& c = GetParam();
    Position position;
    LoadPosition(c.fen, position);
    MoveList list;
    GenerateMoves(position, nSideToMove, 0, list);
    std::vector<std::string> found;
    for (int index = 0; index < list.count; ++index) {
        if (list.moves[index].flags & MOVE_CASTLING) found.push_back(MoveText(list.moves[index]));
    }
    EXPECT_EQ(found, c.castlings);
}

// The king ends on the g or c file and the rook beside it on f or d, wherever they start. Only the
// two castling pieces may stand in the way: from b1 the king passes its partner on c1, but the a1
// rook cannot castle because c1 is taken. Attacks are judged with the castling rook gone from its
// square, so the queen on a1 forbids c1 although the rook on b1 shields it beforehand. Only the
// king's path must be free of attack; the rook may cross b1 under fire.
INSTANTIATE_TEST_SUITE_P(
    Cases, Castlings,
    ::testing::Values(
        CastlingCase{"KingOnB1ThroughItsOwnRook", "4k3/8/8/8/8/8/8/RKR5 w AC - 0 1", {"b1c1"}},
        CastlingCase{"KingOnG1DoesNotMove", "6k1/8/8/8/8/8/8/R5KR w HA - 0 1", {"g1h1", "g1a1"}},
        CastlingCase{"KingAndRookSwapKingSide", "5k2/8/8/8/8/8/8/5KR1 w K - 0 1", {"f1g1"}},
        CastlingCase{"KingAndRookSwapQueenSide", "3k4/8/8/8/8/8/8/2RK4 w Q - 0 1", {"d1c1"}},
        CastlingCase{"RookDoesNotMove", "4k3/8/8/8/8/8/8/4KR1R w F - 0 1", {"e1f1"}},
        CastlingCase{"ThroughTheOtherRook", "4k3/8/8/8/8/8/8/4KR1R w K - 0 1", {}},
        CastlingCase{"DestinationShieldedOnlyByTheRook", "4k3/8/8/8/8/8/8/qR2K3 w Q - 0 1", {}},
        CastlingCase{"DestinationIsTheRooksSquare", "4k3/8/8/8/8/8/8/4K1Rq w K - 0 1", {}},
        CastlingCase{"KingPassesAnAttackedSquare", "6k1/8/8/8/8/8/3r4/1K5R w H - 0 1", {}},
        CastlingCase{"OnlyTheRookPassesAnAttackedSquare", "4k3/8/8/8/8/8/1r6/R3K3 w Q - 0 1", {"e1a1"}},
        CastlingCase{"InCheck", "4k3/8/8/8/8/8/8/2r1K1R1 w G - 0 1", {}},
        CastlingCase{"BlackBothSides", "1r4kr/8/8/8/8/8/8/1R4KR b KQkq - 0 1", {"g8h8", "g8b8"}},
        CastlingCase{"StandardArray", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1h1", "e1a1"}}),
    NamedBy<&CastlingCase::name>());

TEST_F(Chess960Board, RookGivingCheckByCastlingIsMarked) {
    Position position;
    LoadPosition("3k4/8/8/8/8/8/8/R5K1 w Q - 0 1", position);
    MoveList list;
    GenerateMoves(position, WHITE, 0, list);
    const Move* castling = FindMove(list, "g1a1");
    ASSERT_NE(castling, nullptr);
    // The rook lands on d1 and attacks the king on d8 along the open file, so the generator must
    // already have set the check flag before the move is made.
    EXPECT_EQ(castling->flags, MOVE_CASTLE_QUEEN | MOVE_CASTLE_960 | MOVE_CHECK);
    Move move = *castling;
    MakeMove(move, position);
    EXPECT_EQ(position.cell[0x72], WHITE | KING);  // c1
    EXPECT_EQ(position.cell[0x73], WHITE | ROOK);  // d1
    EXPECT_EQ(position.cell[0x70], 0);
    EXPECT_NE(position.inCheck(), 0);
}

struct RightsCase {
    const char* name;
    const char* fen;
    const char* move;
    int rightsAfter;
};

using RightsLost = Chess960Table<RightsCase>;

TEST_P(RightsLost, ByTheRooksSquaresAndTheKing) {
    const RightsCase& c = GetParam();
    Position position;
    LoadPosition(c.fen, position);
    Play(position, c.move);
    EXPECT_EQ(position.castleRights(), c.rightsAfter);
    // The key carried through the move must equal one computed afresh from the resulting position.
    EXPECT_EQ(position.hashKey(), ComputeKey(position, nSideToMove));
}

// The rooks stand on the b and f files and the corners are empty, so code that ties rights to a1,
// h1, a8 and h8 fails here.
constexpr const char* RIGHTS_START = "1rk2r2/8/8/8/8/8/8/1RK2R2 w KQkq - 0 1";

// Each result is 15 less the bits lost. In RookTaken the white queen-side rook leaves b1 and
// captures its counterpart on b8, so 2 and 8 both go and 5 is left. CastlingLosesBoth adds pawns
// because on an open f-file the rook on f8 would attack f1, which the king has to cross.
INSTANTIATE_TEST_SUITE_P(Moves, RightsLost,
                         ::testing::Values(RightsCase{"QueenSideRookMoves", RIGHTS_START, "b1a1", 13},
                                           RightsCase{"KingSideRookMoves", RIGHTS_START, "f1g1", 14},
                                           RightsCase{"KingMoves", RIGHTS_START, "c1d1", 12},
                                           RightsCase{"RookTaken", RIGHTS_START, "b1b8", 5},
                                           RightsCase{"CastlingLosesBoth",
                                                      "1rk2r2/1p3p2/8/8/8/8/1P3P2/1RK2R2 w KQkq - 0 1", "c1f1", 12},
                                           RightsCase{"CornerSquaresMeanNothing",
                                                      "1rk2r2/8/8/8/8/8/8/NRK2R2 w KQkq - 0 1", "a1b3", 15}),
                         NamedBy<&RightsCase::name>());

// Castling moves both pieces (king and rook on each other's squares too),
// and the key, the counters and all 128 bytes come back.
TEST_F(Chess960Board, MakeAndUnmakeKeepKeyCountersAndBytes) {
    for (const char* fen : {"4k3/8/8/8/8/8/8/RKR5 w AC - 0 1", "3k4/8/8/8/8/8/8/2RK4 w Q - 0 1",
                            "1r4kr/8/8/8/8/8/8/1R4KR b KQkq - 0 1", "rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1",
                            "rbq1bnkr/ppnpp2p/2p5/B4pp1/2QPP3/2P5/PP3PPP/RBN2NKR b HAha - 1 8"}) {
        Position position;
        LoadPosition(fen, position);
        // CheckTree reports in text, so an empty string is the pass and anything else is shown
        // beside the FEN.
        EXPECT_EQ(CheckTree(position, nSideToMove, 3), "") << fen;
    }
}

struct PerftCase {
    const char* name;
    const char* fen;
    std::vector<uint64_t> counts;  // depth 1, 2, ...
};

using Chess960Perft = Chess960Table<PerftCase>;

// The counts are stockfish's (UCI_Chess960, "go perft").
TEST_P(Chess960Perft, LeafCounts) {
    const PerftCase& c = GetParam();
    for (size_t depth = 1; depth <= c.counts.size(); ++depth) {
        // Perft is given only a depth and works on the search position, so the FEN is set up again
        // for each depth and no count depends on what the previous one left behind.
        SetUpSearch(c.fen);
        EXPECT_EQ(Perft(static_cast<int>(depth)), c.counts[depth - 1]) << c.fen << " depth " << depth;
    }
}

// Small boards make the first count easy to check by hand. InnerRook and ThroughTheOtherRook share
// one board: the king has 4 moves and each rook 8, which makes 20, and the legal castling with the
// f1 rook gives InnerRook its 21. A mismatch at depth 1 therefore points to generation at the
// root, while one that appears only deeper points to replies or to making and unmaking moves.
INSTANTIATE_TEST_SUITE_P(
    Table, Chess960Perft,
    ::testing::Values(
        PerftCase{"Start0", "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", {20, 400, 9006, 201143}},
        PerftCase{"Start959", "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1", {20, 400, 9006, 201143}},
        PerftCase{"Start518", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {20, 400, 8902, 197281}},
        PerftCase{"Start105", "qnrbbnkr/pppppppp/8/8/8/8/PPPPPPPP/QNRBBNKR w HChc - 0 1", {20, 400, 9000, 200999}},
        PerftCase{"Double0And959", "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1",
                  {20, 400, 9014, 202136}},
        PerftCase{"Double518And76", "nbnrkqbr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                  {20, 380, 8457, 180914}},
        PerftCase{"Double333And846", "rknrqbbn/pppppppp/8/8/8/8/PPPPPPPP/NRQBKRBN w FBda - 0 1",
                  {18, 342, 7026, 150532}},
        PerftCase{"KingOnB1", "4k3/8/8/8/8/8/8/RKR5 w AC - 0 1", {23, 98, 2585, 13108, 367609}},
        PerftCase{"KingOnG1", "6k1/8/8/8/8/8/8/R5KR w HA - 0 1", {25, 71, 1925, 9733, 278516}},
        PerftCase{"SwapKingSide", "5k2/8/8/8/8/8/8/5KR1 w K - 0 1", {13, 43, 719, 3975, 73098}},
        PerftCase{"SwapQueenSideWithCheck", "3k4/8/8/8/8/8/8/2RK4 w Q - 0 1", {14, 48, 793, 4435, 81908}},
        PerftCase{"RookChecksKingSide", "5k2/8/8/8/8/8/8/1K5R w K - 0 1", {18, 79, 1444, 7764, 143990}},
        PerftCase{"RookChecksQueenSide", "3k4/8/8/8/8/8/8/R5K1 w Q - 0 1", {18, 79, 1440, 8210, 153495}},
        PerftCase{"ShieldedDestination", "4k3/8/8/8/8/8/8/qR2K3 w Q - 0 1", {8, 146, 1868, 41775, 564353}},
        PerftCase{"DestinationOnTheRook", "4k3/8/8/8/8/8/8/4K1Rq w K - 0 1", {7, 124, 1546, 33911, 456145}},
        PerftCase{"InnerRook", "4k3/8/8/8/8/8/8/4KR1R w F - 0 1", {21, 63, 1598, 8470, 236952}},
        PerftCase{"ThroughTheOtherRook", "4k3/8/8/8/8/8/8/4KR1R w K - 0 1", {20, 60, 1534, 8117, 227454}},
        PerftCase{"BlackRooksBesideTheKing", "1r4kr/8/8/8/8/8/8/1R4KR b KQkq - 0 1", {24, 479, 10954, 237166}},
        PerftCase{"RooksAndKingsOnB", "rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1", {24, 479, 11099, 242723}},
        PerftCase{"DoubleRooks", "1r2k1r1/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {25, 617, 15138, 369764}},
        PerftCase{"BishopCheckOnThePath", "4k3/8/8/2b5/8/8/8/1R2K2R w KQ - 0 1", {24, 345, 8245, 105123}},
        PerftCase{"MiddleGameBothSides", "rbq1bnkr/ppnpp2p/2p5/B4pp1/2QPP3/2P5/PP3PPP/RBN2NKR b HAha - 1 8",
                  {7, 248, 6227, 218278, 6050743}},
        PerftCase{"MiddleGameWhite", "nrbqk1rb/p1ppppp1/1p5p/3n4/P5P1/7P/1PPPPP2/NRBQKRNB w FBb - 1 6",
                  {19, 432, 9269, 226932, 5277032}},
        PerftCase{"MiddleGameDouble", "nbqrb1kr/2pp1p1p/1p4n1/p3p1p1/5P2/2P1P3/PP1P1BPP/RNK1QNRB b GAhd - 0 6",
                  {24, 539, 13741, 328774, 8959394}}),
    NamedBy<&PerftCase::name>());

}  // namespace
