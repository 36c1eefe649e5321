/*
 * Checks the rules for endings with king and pawn against king, from the distance between kings
 * through the opposition to the verdict on the whole ending. The first two work on square numbers
 * alone and need no board. KpkVerdict is given only the king squares, so its cases first load a
 * FEN into the shared search position through EvalTest.
 */
#include <gtest/gtest.h>

#include "eval/endgames.h"
#include "tests/case_names.h"
#include "tests/eval/eval_fixture.h"

namespace {

// A square is 16 times the ranks counted down from rank 8, plus the file from a = 0: e4 is 4 * 16
// + 4 = 68.
constexpr int A1 = 112, A8 = 0, B1 = 113, C3 = 82, C7 = 18, C8 = 2, D7 = 19, E4 = 68, E5 = 52, E6 = 36, E7 = 20,
              H7 = 23, H8 = 7;

TEST(KingDistance, IsTheLargerOfFileAndRankDistance) {
    EXPECT_EQ(KingDistance(A1, H8), 7);
    EXPECT_EQ(KingDistance(E4, E4), 0);
    EXPECT_EQ(KingDistance(B1, C3), 2);
    EXPECT_EQ(KingDistance(A8, H7), 7);
}

struct OppositionCase {
    int defender;
    int attacker;
    // 1 when the attacking side is to move, 0 when the defender is.
    int attackerToMove;
    int expected;
};

TEST(HasOpposition, FollowsTheRankAndFileParity) {
    const OppositionCase cases[] = {
        {E6, E5, 0, 1},  // kings on neighbouring ranks
        {E7, E5, 0, 1},  // two ranks apart on one file, both distances even
        {D7, E5, 0, 0},  // the file distance is odd
        {D7, E5, 1, 1},  // the attacker to move keeps it anyway
        {C8, E4, 0, 1},  // 2 files, 4 ranks
        {C7, E4, 0, 0},  // 2 files, 3 ranks
    };
    for (const OppositionCase& c : cases) {
        EXPECT_EQ(HasOpposition(c.defender, c.attacker, c.attackerToMove), c.expected)
            << c.defender << " " << c.attacker << " " << c.attackerToMove;
    }
}

struct KpkCase {
    const char* fen;
    int expected;
    // Printed when the case fails, and also used to name it.
    const char* rule;
};

class KpkVerdicts : public EvalTest, public ::testing::WithParamInterface<KpkCase> {};

TEST_P(KpkVerdicts, DecideTheRace) {
    Load(GetParam().fen);
    EXPECT_EQ(KpkVerdict(searchPosition.whiteKingSquare(), searchPosition.blackKingSquare()), GetParam().expected)
        << GetParam().rule;
}

// Some positions appear twice with only the side to move changed. With kings on d7 and e5, White
// to move wins and Black to move draws, matching the two d7 and e5 rows of the opposition test.
INSTANTIATE_TEST_SUITE_P(
    Cases, KpkVerdicts,
    ::testing::Values(KpkCase{"k7/8/2K5/8/2P5/8/8/8 w - - 0 1", WHITE, "king two ranks in front of the pawn"},
                      KpkCase{"k7/8/1K6/P7/8/8/8/8 w - - 0 1", KPK_DRAW, "rook pawn, king not nearer the corner"},
                      KpkCase{"8/1K6/8/8/8/k7/P7/8 w - - 0 1", WHITE, "rook pawn, king beside it and nearer"},
                      KpkCase{"k7/8/8/8/8/8/4P3/4K3 w - - 0 1", KPK_NO_VERDICT, "pawn on rank 2, king on rank 1"},
                      KpkCase{"8/8/3K4/8/8/3P4/8/7k w - - 0 1", WHITE, "king on rank 6 nearer the pawn"},
                      KpkCase{"8/8/3K4/8/8/3P4/8/5k2 w - - 0 1", KPK_DRAW, "king on rank 6, not nearer"},
                      KpkCase{"8/3k4/8/4K3/4P3/8/8/8 w - - 0 1", WHITE, "king in front, opposition kept"},
                      KpkCase{"8/3k4/8/4K3/4P3/8/8/8 b - - 0 1", KPK_DRAW, "king in front, opposition lost"},
                      KpkCase{"8/8/8/8/2p5/8/2k5/7K b - - 0 1", BLACK, "black king two ranks in front"},
                      KpkCase{"8/8/8/4p3/4k3/8/3K4/8 w - - 0 1", KPK_DRAW, "black king in front, White to move"},
                      KpkCase{"8/8/8/4p3/4k3/8/3K4/8 b - - 0 1", BLACK, "black king in front, Black to move"},
                      KpkCase{"4k3/4p3/8/8/8/8/8/K7 b - - 0 1", KPK_NO_VERDICT, "black pawn and king at home"}),
    NamedBy<&KpkCase::rule>());

}  // namespace
