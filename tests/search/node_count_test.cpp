// Node totals in 64 bits: each thread's 32-bit counter and its wrap count.
#include <gtest/gtest.h>

#include <cstdint>

#include "search/search.h"
#include "search/thread.h"

namespace {

TEST(NodeCount, AWrappedCounterCountsInTheTotal) {
    SearchThread& thread = MainThread();
    thread.nodeWraps = 1;
    thread.nodeCount = 5;
    EXPECT_EQ(SearchedNodes(), (uint64_t{1} << 32) + 5);
    thread.nodeWraps = 0xFFFFFFFF;
    thread.nodeCount = 0xFFFFFFFF;
    EXPECT_EQ(SearchedNodes(), ~uint64_t{0});
    ResetNodeCount(thread);
    EXPECT_EQ(SearchedNodes(), 0u);
}

}  // namespace
