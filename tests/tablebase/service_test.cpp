#include <gtest/gtest.h>

#include "tablebase/probe.h"

namespace {

using namespace egtb;

TEST(FolderList, SplitsAtSemicolonsAndDropsEmptyPieces) {
    egtbBuildFolderList(";a; b;;c/;");
    EXPECT_EQ(egtbFolderList, (std::vector<std::string>{"a", " b", "c/"}));
    egtbBuildFolderList("");
    EXPECT_TRUE(egtbFolderList.empty());
}

TEST(KingsOnly, DrawWhenApartIllegalWhenTouching) {
    const uint8_t king[] = {PC_KING, PC_NONE};
    struct Case {
        int32_t white, black;
        uint32_t info;
    } cases[] = {{4, 60, INFO_DRAW}, {0, 63, INFO_DRAW}, {4, 12, INFO_ILLEGAL}, {27, 36, INFO_ILLEGAL},
                 {27, 27, INFO_ILLEGAL}, {7, 8, INFO_DRAW}};
    for (const Case& c : cases) {
        int32_t white[] = {c.white, NO_SQUARE};
        int32_t black[] = {c.black, NO_SQUARE};
        uint32_t info = 99, plies = 99;
        EXPECT_EQ(egtbProbePosition(0, NO_SQUARE, white, black, king, king, PROBE_HARD, &info, &plies), 1);
        EXPECT_EQ(info, c.info) << c.white << " " << c.black;
        EXPECT_EQ(plies, 0u);
    }
}

}  // namespace
