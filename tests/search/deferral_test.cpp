// The table of positions under search, which a node with other threads
// beside it reads to put a move off.
#include <gtest/gtest.h>

#include <cstdint>

#include "search/deferral.h"

namespace {

// Keys that fall into one slot of the table (their low bits agree).
constexpr uint32_t SAME_SLOT_STEP = 1u << 20;

class Deferral : public ::testing::Test {
protected:
    void SetUp() override { ClearSearching(); }
    void TearDown() override { ClearSearching(); }
};

TEST_F(Deferral, APositionIsUnderSearchFromItsStartToItsEnd) {
    const uint32_t key = 0x12345678;
    EXPECT_FALSE(BeingSearched(key));
    StartSearching(key);
    EXPECT_TRUE(BeingSearched(key));
    EXPECT_FALSE(BeingSearched(key + SAME_SLOT_STEP)) << "another key of the same slot";
    EndSearching(key);
    EXPECT_FALSE(BeingSearched(key));
}

TEST_F(Deferral, ASlotHoldsFourPositionsAndAFifthTakesTheFirstWay) {
    const uint32_t first = 0x00000ABC;
    for (uint32_t i = 0; i < 5; ++i) StartSearching(first + i * SAME_SLOT_STEP);
    EXPECT_FALSE(BeingSearched(first)) << "the fifth key took the first way";
    for (uint32_t i = 1; i < 5; ++i) EXPECT_TRUE(BeingSearched(first + i * SAME_SLOT_STEP)) << i;
    EndSearching(first + 2 * SAME_SLOT_STEP);
    EXPECT_FALSE(BeingSearched(first + 2 * SAME_SLOT_STEP));
    EXPECT_TRUE(BeingSearched(first + 3 * SAME_SLOT_STEP)) << "the others of the slot stay";
    StartSearching(first);
    EXPECT_TRUE(BeingSearched(first)) << "a freed way takes a new key";
}

TEST_F(Deferral, StartingTwiceTakesOneWay) {
    const uint32_t key = 0x0BADF00D;
    StartSearching(key);
    StartSearching(key);
    EndSearching(key);
    EXPECT_FALSE(BeingSearched(key));
}

TEST_F(Deferral, ClearingForgetsEveryPosition) {
    StartSearching(7);
    StartSearching(9);
    ClearSearching();
    EXPECT_FALSE(BeingSearched(7));
    EXPECT_FALSE(BeingSearched(9));
}

}  // namespace
