// What the threads of a search know of each other's iterations: the
// deepest completed one, and the depth limit of the helpers.
#include <gtest/gtest.h>

#include "search/progress.h"
#include "search/types.h"

namespace {

// Only the first move's origin is set. The other counted moves stay zero, which is enough to tell
// lines apart.
PvLine LineOf(int count, uint8_t firstFrom) {
    PvLine line{};
    line.count = count;
    line.moves[0].from = firstFrom;
    return line;
}

// Progress is shared global state, so it is reset before each test.
class Progress : public ::testing::Test {
protected:
    void SetUp() override { ResetProgress(); }
};

// After depth 7 is recorded, the late depth 6 is ignored as shallower and the second depth 7 as a
// tie, so score -12 and origin 0x16 remain.
TEST_F(Progress, KeepsTheDeepestCompletedIteration) {
    EXPECT_EQ(DeepestCompletedDepth(), 0);
    CompleteIteration(5, 30, LineOf(4, 0x14));
    CompleteIteration(7, -12, LineOf(6, 0x16));
    CompleteIteration(6, 99, LineOf(5, 0x15));
    CompleteIteration(7, 40, LineOf(6, 0x17));
    const CompletedIteration deepest = DeepestIteration();
    EXPECT_EQ(DeepestCompletedDepth(), 7);
    EXPECT_EQ(deepest.depth, 7);
    EXPECT_EQ(deepest.score, -12) << "the first thread to complete a depth keeps it";
    EXPECT_EQ(deepest.line.count, 6);
    EXPECT_EQ(deepest.line.moves[0].from, 0x16);
}

TEST_F(Progress, AnIterationWithoutAMoveIsNotKept) {
    CompleteIteration(9, 0, LineOf(0, 0));
    EXPECT_EQ(DeepestCompletedDepth(), 0);
    EXPECT_EQ(DeepestIteration().depth, 0);
}

// Depth 1 is accepted after depth 12 only because the reset lowered the recorded depth to 0.
TEST_F(Progress, ANewSearchForgetsTheLastOne) {
    CompleteIteration(12, 50, LineOf(3, 0x22));
    ResetProgress();
    EXPECT_EQ(DeepestCompletedDepth(), 0);
    EXPECT_EQ(DeepestIteration().line.count, 0);
    CompleteIteration(1, 10, LineOf(1, 0x23));
    EXPECT_EQ(DeepestCompletedDepth(), 1);
}

// Zero stands for no limit and gives MAX_PLY, and a larger request is cut down to MAX_PLY.
TEST(HelperDepthLimit, IsTheSearchDepthLimitOrTheDeepestPly) {
    SetHelperDepthLimit(6);
    EXPECT_EQ(HelperDepthLimit(), 6);
    SetHelperDepthLimit(0);
    EXPECT_EQ(HelperDepthLimit(), MAX_PLY);
    SetHelperDepthLimit(MAX_PLY + 20);
    EXPECT_EQ(HelperDepthLimit(), MAX_PLY);
}

}  // namespace
