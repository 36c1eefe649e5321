/*
 * Feeds path strings to the folder splitter and compares the whole shared list, so order, spaces
 * and trailing slashes count.
 */
#include <gtest/gtest.h>

#include "tablebase/egtb.h"
#include "tablebase/probe.h"

namespace {

TEST(FolderList, SplitsAtSemicolonsAndKeepsNonEmptyPiecesUntrimmed) {
    egtbBuildFolderList(";a; b;;c/;");
    EXPECT_EQ(egtbFolderList, (std::vector<std::string>{"a", " b", "c/"}));
    // A new build replaces the earlier list: none of its three entries may remain.
    egtbBuildFolderList("/usr/share/gaviotatb/gtb4");
    EXPECT_EQ(egtbFolderList, (std::vector<std::string>{"/usr/share/gaviotatb/gtb4"}));
    egtbBuildFolderList("");
    EXPECT_TRUE(egtbFolderList.empty());
    egtbShutdown();
}

}  // namespace
