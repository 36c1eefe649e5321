#include <gtest/gtest.h>

#include "tablebase/egtb.h"
#include "tablebase/probe.h"

namespace {

using namespace egtb;

TEST(FolderList, SplitsAtSemicolonsAndDropsEmptyPieces) {
    egtbBuildFolderList(";a; b;;c/;");
    EXPECT_EQ(egtbFolderList, (std::vector<std::string>{"a", " b", "c/"}));
    egtbBuildFolderList("");
    EXPECT_TRUE(egtbFolderList.empty());
}

TEST(Scratch, SelfTestLines) {
    for (int scheme = 1; scheme <= 4; ++scheme) {
        std::string folder = "/usr/share/gaviotatb/gtb" + std::to_string(scheme);
        egtbStartService(folder.c_str(), scheme, [](const char* text) { printf("%s", text); });
        egtbShutdown();
    }
}

}  // namespace
