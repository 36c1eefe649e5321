/*
 * Runs Quiesce on prepared boards and compares its result with Evaluate on the same position. Both
 * work from global state, so PrepareNode has to come first in each test.
 */
#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "tests/search/search_fixture.h"

namespace {

// Quiesce called directly on the set-up position, as Search calls it at the
// leaves: ply 0 here, no history, nothing polled.
class QuiesceTest : public SearchTest {
protected:
    void PrepareNode(const char* fen) {
        SetUpPosition(fen);
        searchPosition = gamePosition;
        searchSide = nSideToMove;
        thread.searchPly = 0;
        thread.qsPly = 0;
        thread.searchHistoryCount = 0;
        nEngineCommand = COMMAND_NONE;
        nPollMask = -1;
    }
    static int StaticScore() { return Evaluate(-INFINITE_SCORE, INFINITE_SCORE); }

    PvLine line{};
};

TEST_F(QuiesceTest, WinsTheExchangeAndReportsItsLine) {
    PrepareNode("3rk3/8/8/3r4/8/8/3R4/3RK3 w - - 0 1");
    const int standPat = StaticScore();
    const int score = Quiesce(thread, -INFINITE_SCORE, INFINITE_SCORE, line, NO_SQUARE);
    // Rook takes d5, rook retakes, rook retakes: White wins two rooks for one, so the gain has to
    // clear 400.
    EXPECT_GT(score, standPat + 400);
    ASSERT_GE(line.count, 1);
    // The high digit counts ranks down from the eighth and the low digit files from a: 0x63 is d2.
    EXPECT_EQ(line.moves[0].from, 0x63);  // d2 takes on d5
    EXPECT_EQ(line.moves[0].to, 0x33);
    EXPECT_EQ(thread.searchPly, 0);
    EXPECT_EQ(thread.qsPly, 0);
    EXPECT_EQ(thread.searchHistoryCount, 0);
}

TEST_F(QuiesceTest, StandPatAtOrAboveBetaCutsWithAnEmptyLine) {
    PrepareNode("3rk3/8/8/3r4/8/8/3R4/3RK3 w - - 0 1");
    // A stale count, so that the zero below proves that Quiesce cleared the line.
    line.count = 7;
    EXPECT_EQ(Quiesce(thread, -400, -300, line, NO_SQUARE), -300);
    EXPECT_EQ(line.count, 0);
}

TEST_F(QuiesceTest, MatedSideScoresItsStaticEvaluation) {
    PrepareNode("r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4");
    // Quiesce does not report the mate here.
    const int standPat = StaticScore();
    EXPECT_EQ(Quiesce(thread, -INFINITE_SCORE, INFINITE_SCORE, line, NO_SQUARE), standPat);
    EXPECT_GT(standPat, -MATE_BOUND);
}

}  // namespace
