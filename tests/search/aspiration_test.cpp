/*
 * Pins the search window around a given score: 40 on each side at first, then 110 further out on
 * the side that failed, with both bounds held at the infinite score.
 */
#include <gtest/gtest.h>

#include "search/aspiration.h"

namespace {

void ExpectWindow(SearchWindow window, int alpha, int beta) {
    EXPECT_EQ(window.alpha, alpha);
    EXPECT_EQ(window.beta, beta);
}

TEST(Aspiration, FailHighWidensTheUpperSideOnly) {
    SearchWindow window = AspirationWindow(25);
    ExpectWindow(window, -15, 65);
    EXPECT_FALSE(InsideWindow(window, 70));
    EXPECT_FALSE(InsideWindow(window, 65)) << "a score on the bound fails";
    // The step counts from the old bound, not from the failing score: 65 + 110 = 175, where 70 +
    // 110 would give 180.
    window = WidenWindow(window, 70);
    ExpectWindow(window, -15, 175);
    EXPECT_FALSE(InsideWindow(window, 175));
    EXPECT_TRUE(InsideWindow(window, 174));
}

TEST(Aspiration, FailLowWidensTheLowerSideOnly) {
    const SearchWindow window = AspirationWindow(25);
    EXPECT_FALSE(InsideWindow(window, -15));
    ExpectWindow(WidenWindow(window, -15), -125, 65);
}

TEST(Aspiration, BoundsStayWithinTheInfiniteScore) {
    ExpectWindow(AspirationWindow(-32760), -INFINITE_SCORE, -32720);
    ExpectWindow(AspirationWindow(32750), 32710, INFINITE_SCORE);
    // The first window is 32660 to 32740; 32740 + 110 passes the limit, so beta stops there.
    ExpectWindow(WidenWindow(AspirationWindow(32700), 32740), 32660, INFINITE_SCORE);
    ExpectWindow(WidenWindow(AspirationWindow(-32700), -32740), -INFINITE_SCORE, -32660);
}

}  // namespace
