// The search's Syzygy probe: after a capture into a table position the
// search scores the tables' verdict and counts the hits; with no folder set
// it probes nothing.
#include "tablebase/syzygy.h"
#include "tests/search/search_fixture.h"
#include "tests/tablebase/syzygy_tables.h"

namespace {

const std::string TABLES = SyzygyTables();

void NoLog(const char*) {}

// Qxd8 wins the rook into a won KQvK; Black's king is too far to take back.
constexpr const char* WINS_THE_ROOK = "3r4/8/8/8/8/4k3/8/3QK3 w - - 0 1";

class SyzygySearchTest : public SearchTest {
protected:
    void SetUp() override {
        SKIP_WITHOUT_SYZYGY_TABLES();
        ASSERT_EQ(SyzygyStart(TABLES.c_str(), NoLog), 1);
        SyzygyClearHits();
    }
    void TearDown() override { SyzygyStop(); }
};

TEST_F(SyzygySearchTest, CaptureIntoAWonTableScoresAsATableWin) {
    SetUpPosition(WINS_THE_ROOK);
    const int score = SearchToDepth(4);
    EXPECT_EQ(BestMoveText(), "d1d8");
    EXPECT_GT(score, SYZYGY_WIN_SCORE - MAX_PLY);
    EXPECT_LT(score, MATE_BOUND);
    EXPECT_GT(SyzygyHits(), 0u);
}

TEST_F(SyzygySearchTest, WithoutTablesNothingIsProbed) {
    SyzygyStop();
    SetUpPosition(WINS_THE_ROOK);
    const int score = SearchToDepth(4);
    EXPECT_EQ(BestMoveText(), "d1d8");
    EXPECT_LT(score, SYZYGY_WIN_SCORE - MAX_PLY);
    EXPECT_EQ(SyzygyHits(), 0u);
}

TEST_F(SyzygySearchTest, ProbeLimitAndDepthKeepTheSearchFromProbing) {
    SetUpPosition(WINS_THE_ROOK);
    syzygyProbeLimit = 0;
    SearchToDepth(4);
    syzygyProbeLimit = 7;
    EXPECT_EQ(SyzygyHits(), 0u);
    syzygyProbeDepth = 100;
    SearchToDepth(4);
    syzygyProbeDepth = 1;
    EXPECT_EQ(SyzygyHits(), 0u);
}

}  // namespace
