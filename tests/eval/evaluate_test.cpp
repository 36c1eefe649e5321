/*
 * Checks the static evaluation by loading FEN positions and comparing the score, seen from the
 * side to move, with sums worked out by hand. The score tables run through one parameterised test,
 * while the separate tests cover clamping to the window, the two early exits and the symmetry
 * between colours. Evaluation works on shared globals: egtbAvailable must be set before the call,
 * and pieceTypeCounts is read after it to tell how far the evaluation got.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/case_names.h"
#include "tests/eval/eval_fixture.h"

namespace {

// Scores worked out by hand, term by term. Unless the case names it, both
// kings stand in their endgame and e1/e8 kings cancel out (-30 + 30).
struct ScoreCase {
    const char* fen;
    int tablebases;  // egtbAvailable during the call
    // Seen from the side to move, so a knight worth 364 with White to move is -364 with Black to
    // move.
    int32_t expected;
    // Serves twice: the text before the colon names the test, and the whole text is printed when
    // the case fails.
    const char* term;
};

// googletest finds this overload through the namespace of ScoreCase; without it a failing
// parameter would be printed as raw bytes.
void PrintTo(const ScoreCase& scoreCase, std::ostream* out) { *out << scoreCase.term << " [" << scoreCase.fen << "]"; }

// A case's name: its term up to the colon that starts the sum.
std::string TermName(const ::testing::TestParamInfo<ScoreCase>& info) {
    // Without a colon, find gives npos and substr keeps the whole term. The names within one suite
    // must differ, so two cases in a table must not share the text before their colons.
    const std::string term = info.param.term;
    return CaseName(term.substr(0, term.find(':')));
}

// WithParamInterface adds only the parameter, because EvalTest already brings in the googletest
// base class that TestWithParam would add a second time.
class ScoreCases : public EvalTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreCases, MatchHandComputedValue) {
    // Set for each case before evaluating, so that the value left by the previous case has no
    // influence.
    egtbAvailable = GetParam().tablebases;
    EXPECT_EQ(EvaluateFen(GetParam().fen), GetParam().expected) << GetParam().term;
}

// Sliding pieces gain by the squares they reach. The queen on d1 has 7 steps up the file, 3 to the
// left and 7 on the diagonals, the last counted double: 2 x (10 + 14) = 48, and 950 - 5 + 48 =
// 993. With bishops on c4 and f1, c4 reaches 10 squares instead of 11, as its own partner stands
// on the last one.
const ScoreCase pieceCases[] = {
    {START_FEN, 0, 0, "start position, White to move"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0, 0, "start position, Black to move"},
    {"4k3/7p/8/8/8/8/7P/4K3 w - - 0 1", 0, 0, "frame: h-pawns and kings cancel out"},
    {"4k3/7p/8/8/3N4/8/7P/4K3 w - - 0 1", 0, 364, "knight d4: 320 + table 20 + 3 x 8 steps"},
    {"4k3/7p/8/8/3N4/8/7P/4K3 b - - 0 1", 0, -364, "the same for Black to move"},
    {"4k3/7p/8/4N3/3P4/8/8/4K3 w - - 0 1", 0, 421,
     "knight outpost e5 behind d4: 320 + N 20+24+12 + d4 20+25 passed - h7 5-5 (isolated pawns cancel)"},
    {"4k3/5p2/8/4N3/3P4/8/8/4K3 w - - 0 1", 0, 404,
     "outpost denied by f7 (still a mobility target): 320 + N 44 + d4 45 - f7 10-5"},
    {"4k3/7p/8/8/2B5/8/7P/4K3 w - - 0 1", 0, 374, "bishop c4: 320 + table 10 + 4 x 11"},
    {"4k3/7p/8/8/2BB4/8/7P/4K3 w - - 0 1", 0, 786, "bishop pair c4 d4: 640 + 54 + 62 + 30"},
    {"4k3/7p/8/8/2B5/8/7P/4KB2 w - - 0 1", 0, 696,
     "two light bishops, no pair; own bishop ends a ray: 640 + c4 10+40 + f1 -10+16"},
    {"4k3/7p/8/8/8/8/7P/3QK3 w - - 0 1", 0, 993, "queen d1: 950 - 5 + 2 x (10 + 2 x 7)"},
    {"4k3/7p/8/8/8/8/P7/3RK3 w - - 0 1", 0, 555, "rook d1 on an open file: 500 + 5 + 2 x 10 + 30"},
    {"4k3/7p/8/8/8/8/P7/4K2R w - - 0 1", 0, 526,
     "rook h1, only a black pawn on the file (counted in mobility): 500 + 2 x 8 + 10"},
    {"4k3/7p/8/8/8/R7/P7/4K3 w - - 0 1", 0, 519, "rook a3, own pawn on the file: 500 - 5 + 2 x 12 + 0"},
    {"4k3/7p/8/8/8/8/P7/R3K3 w - - 0 1", 0, 526, "rook a1 behind the passed a2: 500 + 2 x 3 + 20"},
};
INSTANTIATE_TEST_SUITE_P(Pieces, ScoreCases, ::testing::ValuesIn(pieceCases), TermName);

// One pawn a side cancels in material, so the e7 case is made of bonuses alone: 50 + 75 + 40 - 5 =
// 160, h7 adds -5 + 5 = 0, and the kings' 20 make 180. The last two positions have more pawns than
// a real game allows, which the evaluation must still count correctly.
const ScoreCase pawnCases[] = {
    {"k7/4P2p/8/8/8/8/8/4K3 w - - 0 1", 0, 180,
     "passed e7: table 50 + 75 + 40 - 5 unsupported; h7 -5+5; kings e1 a8 +20"},
    {"k7/4P2p/3P4/8/8/8/8/4K3 w - - 0 1", 0, 390,
     "e7 protected by d6: 100 + 50+30 + e7 115+15 + d6 60-5 + h7 -5+5+5 + kings 20"},
    {"4k3/8/8/8/8/8/4p2P/K7 b - - 0 1", 0, 180, "black passed e2, the mirror image of e7"},
    {"4k3/7p/8/8/8/4P3/4P3/4K3 w - - 0 1", 0, 60,
     "doubled isolated e-pawns: 100 - 20 - 20 - 10 + e3 passed 15-5 + e2 -5; h7 -5+5+5"},
    {"4k3/7p/8/8/4P3/4P3/4P3/4K3 w - - 0 1", 0, 150, "tripled isolated e-pawns: 200 - 70 - 15 + table 0 + bonuses 30"},
    {"4k3/7p/8/8/8/4P3/3P4/4K3 w - - 0 1", 0, 110,
     "d2 supports e3 but not the other way round: 100 - 20 + e3 15+15 - d2 5; h7 -5+5+5"},
    {"4k3/7p/8/8/8/PPPPPPPP/4P3/4K3 w - - 0 1", 0, 860,
     "nine white pawns, the ninth (e2) unsupported: 800 - 40 - 20 + 120 - 5 + h7 -5+5+5"},
    {"4k3/pppppppp/pppppppp/8/8/PPPPPPPP/PPPPPPPP/4K3 w - - 0 1", 0, 0, "sixteen pawns a side, symmetric"},
};
INSTANTIATE_TEST_SUITE_P(Pawns, ScoreCases, ::testing::ValuesIn(pawnCases), TermName);

// Kings in their middle game: the opponent keeps 1000 or more in pieces.
const ScoreCase kingSafetyCases[] = {
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", 0, 0, "symmetric, both may castle"},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w kq - 0 1", 0, -40, "White's king on e1 without castling rights"},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Kkq - 0 1", 0, 0, "one castling right is enough"},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b kq - 0 1", 0, 40, "the same seen by Black"},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ - 0 1", 0, 40, "Black's king without castling rights"},
    {"rr4k1/5ppp/8/8/8/8/5PPP/RR4K1 w - - 0 1", 0, 0, "symmetric castled kings"},
    {"rr4k1/5ppp/8/8/8/5P2/6PP/RR4K1 w - - 0 1", 0, -28, "f-pawn on f3: shield -8, table -20"},
    {"rr4k1/5ppp/8/8/8/8/5P1P/RR4K1 w - - 0 1", 0, -150,
     "g-pawn gone: -100 - 10 table - 10 isolated - 10 unsupported - 20 shield"},
    {"rr4k1/5ppp/8/8/8/8/4KPPP/RR6 w - - 0 1", 0, -76,
     "king e2: table -30, centre -40, rank -10, rook b1 gains 2 squares +4"},
    {"1k4rr/pp6/2p5/8/8/8/PPP5/1K4RR w - - 0 1", 0, 30, "Black's c-pawn on c6: shield -10, table -20 for Black"},
};
// Two rooks a side at 500 each come to exactly the 1000 that keeps the kings in their middle game;
// taking a rook out of such a position would change the king terms as well.
INSTANTIATE_TEST_SUITE_P(KingSafety, ScoreCases, ::testing::ValuesIn(kingSafetyCases), TermName);

// Several positions appear with egtbAvailable at 0 and at 1, because endgame knowledge applies
// only without tablebases. King and rook against king gives 633 - 30 + 80 = 683 at 0 and plain 633
// at 1; bare kings are a draw at 0 but get their table values, 40 + 50, at 1.
const ScoreCase endgameCases[] = {
    {"k7/8/8/8/3K4/8/8/8 w - - 0 1", 0, 0, "bare kings"},
    {"k7/8/8/8/3K4/8/8/8 w - - 0 1", 1, 90, "bare kings with tablebases: d4 40 + a8 50"},
    {"k7/8/8/8/3K4/8/8/5B2 w - - 0 1", 0, 0, "king and bishop against king"},
    {"k7/8/8/8/3K4/8/8/5B2 w - - 0 1", 1, 0, "the same with tablebases: a lone minor cannot win"},
    {"kb6/8/8/8/3K4/8/8/8 b - - 0 1", 0, 0, "Black's king and bishop against king"},
    {"k7/8/8/8/3K4/8/8/5N2 w - - 0 1", 0, 0, "king and knight against king"},
    {"k7/8/8/8/3K4/8/8/1N3N2 w - - 0 1", 0, 0, "two knights against king"},
    {"k7/8/8/8/3K4/8/8/1N3N2 w - - 0 1", 1, 0, "two knights with tablebases"},
    {"kn1n4/8/8/8/3K4/8/8/8 b - - 0 1", 0, 0, "Black's two knights against king"},
    {"kb6/8/8/8/3K4/8/8/5B2 w - - 0 1", 0, 0, "bishop against bishop"},
    {"k7/8/8/8/3K4/8/8/R4n2 w - - 0 1", 0, 0, "rook against knight"},
    {"k7/8/8/8/3K4/8/8/r4N2 w - - 0 1", 0, 0, "knight against rook"},
    {"k6r/8/8/8/3K4/8/8/R4N2 w - - 0 1", 0, 0, "rook and knight against rook"},
    {"k5br/8/8/8/3K4/8/8/R7 b - - 0 1", 0, 0, "rook against rook and bishop"},
    {"k7/8/8/8/3K4/8/8/2B2B2 w - - 0 1", 0, 796, "two bishops are no draw: 640 + 2 x 18 + pair 30 + kings 90"},
    {"k7/p7/8/8/8/8/8/K1N5 w - - 0 1", 0, 0, "knight against pawn, White ahead: a lone minor"},
    {"k7/8/2K5/8/2P5/8/8/8 w - - 0 1", 0, 690, "KPK won, king two ranks ahead: 190 + 500"},
    {"k7/8/2K5/8/2P5/8/8/8 b - - 0 1", 0, -690, "the same for Black to move"},
    {"k7/8/2K5/8/2P5/8/8/8 w - - 0 1", 1, 230, "with tablebases no verdict: 190 + 40, Black has no pawn"},
    {"k7/8/1K6/P7/8/8/8/8 w - - 0 1", 0, 0, "KPK rook pawn, the king is not nearer the corner"},
    {"8/3k4/8/4K3/4P3/8/8/8 w - - 0 1", 0, 680, "KPK opposition, White to move: 180 + 500"},
    {"8/3k4/8/4K3/4P3/8/8/8 b - - 0 1", 0, 0, "KPK without the opposition, Black to move"},
    {"k7/8/8/8/8/8/4P3/4K3 w - - 0 1", 0, 90, "KPK pawn and king on the back ranks: no verdict"},
    {"4k3/4p3/8/8/8/8/8/K7 b - - 0 1", 0, 90, "the same for a black pawn"},
    {"k7/8/8/8/8/2K5/8/3R4 w - - 0 1", 0, 683, "KRK: 633, distance 5 -30, bare king in the corner +80"},
    {"k7/8/8/8/8/2K5/8/3R4 w - - 0 1", 1, 633, "KRK with tablebases: no endgame knowledge"},
    {"8/8/8/8/8/5k2/4q3/K7 b - - 0 1", 0, 1122, "KQK for Black: 1072, distance 5 +30, White's king in the corner +80"},
};
INSTANTIATE_TEST_SUITE_P(Endgames, ScoreCases, ::testing::ValuesIn(endgameCases), TermName);

TEST_F(EvalTest, ResultStaysInsideTheWindow) {
    const char* fens[] = {START_FEN, "k7/8/8/8/8/2K5/8/3R4 w - - 0 1", "8/8/8/8/8/5k2/4q3/K7 b - - 0 1",
                          "k7/8/8/8/3K4/8/8/8 w - - 0 1", "k7/8/1K6/P7/8/8/8/8 w - - 0 1"};
    for (const char* fen : fens) {
        // A window of a single value leaves 0 as the only possible answer, even for the won
        // endings in the list.
        EXPECT_EQ(EvaluateFen(fen, 0, 0), 0) << fen;
        int32_t score = EvaluateFen(fen, -20, 20);
        EXPECT_GE(score, -20) << fen;
        EXPECT_LE(score, 20) << fen;
    }
    // The full score is 683, so the upper bound 600 comes back; with Black to move the sign turns
    // and the lower bound is returned.
    EXPECT_EQ(EvaluateFen("k7/8/8/8/8/2K5/8/3R4 w - - 0 1", -100, 600), 600);
    EXPECT_EQ(EvaluateFen("k7/8/8/8/8/2K5/8/3R4 b - - 0 1", -600, 100), -600);
}

// Each position scores 0 in endgameCases, by a different rule: bare kings, a drawn pawn ending and
// a lone minor piece. A draw found early must still be moved to the nearest bound. The tests need
// egtbAvailable at 0, since bare kings would otherwise score 90 and give 20 in the first window.
TEST_F(EvalTest, DrawsAreClampedLikeEveryScore) {
    EXPECT_EQ(EvaluateFen("k7/8/8/8/3K4/8/8/8 w - - 0 1", 10, 20), 10);
    EXPECT_EQ(EvaluateFen("k7/8/8/8/3K4/8/8/8 w - - 0 1", -20, -10), -10);
    EXPECT_EQ(EvaluateFen("k7/8/1K6/P7/8/8/8/8 w - - 0 1", 5, 50), 5);
    EXPECT_EQ(EvaluateFen("k7/p7/8/8/8/8/8/K1N5 w - - 0 1", -50, -5), -5);
}

// White's counts are stored at the piece type and Black's at 6 + type; the loop covers both
// halves.
bool AllCountsZero() {
    for (int32_t count : pieceTypeCounts) {
        if (count != 0) return false;
    }
    return true;
}

// Material 950 up: the material test answers at exactly 950 beyond the window.
TEST_F(EvalTest, MaterialLazyTestLeavesCountsZero) {
    const char* queenUp = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    // 950 lies 951 above the bound -1, so material alone decides and no piece is counted. Against
    // the bound 0 the distance is only 950, the evaluation goes on, and the queen shows up in the
    // counts.
    EXPECT_EQ(EvaluateFen(queenUp, -100, -1), -1);
    EXPECT_TRUE(AllCountsZero());
    EXPECT_EQ(EvaluateFen(queenUp, -100, 0), 0);
    EXPECT_EQ(pieceTypeCounts[QUEEN], 1);
    EXPECT_EQ(pieceTypeCounts[6 + QUEEN], 0);

    const char* queenDown = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";
    // The mirrored case: -950 is 951 below the lower bound 1. The previous call left counts
    // behind, so zeros here show that they were cleared as well as not filled.
    EXPECT_EQ(EvaluateFen(queenDown, 1, 100), 1);
    EXPECT_TRUE(AllCountsZero());
}

// KPK won (690 in full) with 120 before the king terms: the second test
// answers alpha once 120 is more than 500 below it, before the 500 of the
// verdict is added.
TEST_F(EvalTest, PositionalLazyTestComesBeforeTheKingTerms) {
    const char* kpk = "k7/8/2K5/8/2P5/8/8/8 w - - 0 1";
    // 120 is exactly 500 below 620, which is not enough to stop, so the full 690 is returned. One
    // point higher the test answers 621, although 690 would fit that window too; this is what
    // reveals the early exit.
    EXPECT_EQ(EvaluateFen(kpk, 620, 700), 690);
    EXPECT_EQ(EvaluateFen(kpk, 621, 700), 621);
    // The counts are filled even after this exit, because the pieces are gone through before the
    // second test.
    EXPECT_EQ(pieceTypeCounts[KING], 1);
    EXPECT_EQ(pieceTypeCounts[PAWN], 1);
    EXPECT_EQ(pieceTypeCounts[6 + KING], 1);
}

TEST_F(EvalTest, PieceCountsAreRecountedFromTheBoard) {
    Load(START_FEN);
    // Filled with junk after loading, so that a count added to an old value instead of starting
    // from zero gives a wrong total.
    std::memset(pieceTypeCounts, 0x5A, sizeof pieceTypeCounts);
    Evaluate(-FULL_WINDOW, FULL_WINDOW);
    // Indexed by piece type, from KING at 0 to PAWN at 5.
    const int32_t perSide[6] = {1, 1, 2, 2, 2, 8};
    for (int type = KING; type <= PAWN; ++type) {
        EXPECT_EQ(pieceTypeCounts[type], perSide[type]) << type;
        EXPECT_EQ(pieceTypeCounts[6 + type], perSide[type]) << type;
    }
    // No junk is written this time: the counts of the start position are the leftovers, and adding
    // to them would give 17 white pawns instead of 9.
    Load("4k3/7p/8/8/8/PPPPPPPP/4P3/4K3 w - - 0 1");
    Evaluate(-FULL_WINDOW, FULL_WINDOW);
    EXPECT_EQ(pieceTypeCounts[PAWN], 9);
    EXPECT_EQ(pieceTypeCounts[6 + PAWN], 1);
    EXPECT_EQ(pieceTypeCounts[QUEEN], 0);
}

// The same position with colours exchanged and the board turned over must
// score the same for the side to move.
std::string ColourFlipped(const std::string& fen) {
    std::string placement = fen.substr(0, fen.find(' '));
    std::string flipped;
    size_t end = placement.size();
    // Takes the ranks from last to first while keeping the files in order: "8/3k4/8/4K3/4P3/8/8/8"
    // becomes "8/8/8/4P3/4K3/8/3k4/8" before the colours are exchanged.
    while (true) {
        // Starting at end - 1 skips the slash found in the previous round, which would otherwise
        // be found again.
        size_t slash = placement.rfind('/', end - 1);
        size_t begin = slash == std::string::npos ? 0 : slash + 1;
        if (!flipped.empty()) flipped += '/';
        flipped += placement.substr(begin, end - begin);
        if (slash == std::string::npos) break;
        end = slash;
    }
    for (char& c : flipped) {
        // Upper and lower case lie 32 apart in ASCII; digits and slashes match neither range and
        // stay as they are.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    size_t sideAt = fen.find(' ') + 1;
    flipped += fen[sideAt] == 'w' ? " b " : " w ";
    std::string castling = fen.substr(sideAt + 2, fen.find(' ', sideAt + 2) - sideAt - 2);
    std::string flippedCastling;
    // Going through the letters in FEN order keeps the result in that order: "kq" becomes "KQ",
    // and a lone "-" matches nothing and is put back below.
    for (char c : std::string("KQkq")) {
        char mirrored = c >= 'a' ? static_cast<char>(c - 32) : static_cast<char>(c + 32);
        if (castling.find(mirrored) != std::string::npos) flippedCastling += c;
    }
    flipped += flippedCastling.empty() ? "-" : flippedCastling;
    // The en passant square is dropped and the move counters are reset, so positions given to this
    // helper should have no en passant square.
    return flipped + " - 0 1";
}

TEST_F(EvalTest, ColourFlippedPositionsScoreTheSame) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "2rq1rk1/pb2bppp/1pn1pn2/8/2pP4/P1N1PN2/1PQ1BPPP/R1BR2K1 w - - 0 13",
        "r2qr1k1/1p1nbppp/p2pbn2/4p3/4P3/1NN1BP2/PPPQ2PP/2KR1B1R w - - 0 12",
        "6k1/pp3ppp/4p3/2P5/1P3P2/P3K1P1/7P/8 w - - 0 30",
        "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1",
        "8/8/4k3/8/2K5/8/3P4/8 w - - 0 1",
        "8/3k4/8/4K3/4P3/8/8/8 b - - 0 1",
        "k7/8/1K6/P7/8/8/8/8 w - - 0 1",
        "8/8/3K4/8/8/3P4/8/7k w - - 0 1",
        "8/5k2/8/8/8/8/1R6/4K3 w - - 0 1",
        "4k3/7p/8/8/8/PPPPPPPP/4P3/4K3 w - - 0 1",
        "4k3/7p/8/4N3/3P4/8/8/4K3 w - - 0 1",
        "1k4rr/pp6/2p5/8/8/8/PPP5/1K4RR w - - 0 1",
    };
    for (const char* fen : fens) {
        int32_t score = EvaluateFen(fen);
        std::string flipped = ColourFlipped(fen);
        // Both scores are from the mover's side and the mover changes colour too, so they must be
        // equal, not opposite in sign.
        EXPECT_EQ(EvaluateFen(flipped.c_str()), score) << fen << " / " << flipped;
    }
}

}  // namespace
