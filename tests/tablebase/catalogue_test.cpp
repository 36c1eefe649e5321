/*
 * Checks the endgame catalogue and what is built on it: lookup by piece codes, file paths, the
 * split of tables into blocks, and the opening and reading of table files. The Catalogue tests
 * call the functions directly. The ServiceTest ones start the service on a folder list and a
 * compression scheme, probe positions, and inspect the shared endgameCatalogue, openFiles and
 * blockOffsetTables. Parts of that state outlive egtbShutdown, so a test that restarts the service
 * has to set them itself.
 */
#include "tablebase/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "fixtures.h"
#include "tablebase/cache.h"
#include "tablebase/decode.h"

namespace {

using namespace egtb;
using namespace tbtest;

// A piece's code is its place in "-pnbrqk", so "kq" becomes 6, 5 and the closing PC_NONE. Letters
// must come from that string.
std::vector<uint8_t> Codes(const char* letters) {
    std::vector<uint8_t> codes;
    for (const char* c = letters; *c != '\0'; ++c) codes.push_back(uint8_t(std::string("-pnbrqk").find(*c)));
    codes.push_back(PC_NONE);
    return codes;
}

TEST(Catalogue, HoldsTheEndgamesInOrder) {
    std::set<std::string> names;
    for (int id = 0; id < ENDGAME_COUNT; ++id) {
        EXPECT_EQ(endgameCatalogue[id].id, id);
        names.insert(endgameCatalogue[id].name);
        size_t pieces = std::string(endgameCatalogue[id].name).size();
        // Ids are grouped by the number of pieces: 0 to 4 have three, 5 to 34 four and 35 to 144
        // five, or 5 + 30 + 110 = 145 endgames.
        EXPECT_EQ(pieces, id < 5 ? 3u : id < 35 ? 4u : 5u) << endgameCatalogue[id].name;
    }
    // The set drops duplicates, so this also proves that the names are distinct.
    EXPECT_EQ(names.size(), 145u);
    // The array has one more entry than ENDGAME_COUNT, whose null name marks the end.
    EXPECT_EQ(endgameCatalogue[ENDGAME_COUNT].name, nullptr);
    struct Case {
        int id;
        const char* name;
        int32_t maxIndex;
    } cases[] = {{0, "kqk", 29568},    {4, "kpk", 98304},        {5, "kqkq", 1892352},  {33, "kppk", 2359296},
                 {34, "kpkp", 4718592}, {35, "kqqqk", 19248768}, {143, "kppkp", 110886912}, {144, "kpppk", 35422208}};
    for (const Case& c : cases) {
        EXPECT_STREQ(endgameCatalogue[c.id].name, c.name);
        EXPECT_EQ(endgameCatalogue[c.id].maxIndex, c.maxIndex) << c.name;
    }
}

// The lookup does not swap sides: "kr" against "kp" is 26, but "kp" against "kr" gives -1, and the
// caller has to try the other order.
TEST(Catalogue, FindsEndgamesByTheirSortedCodes) {
    struct Case {
        const char *first, *second;
        int id;
    } cases[] = {
        {"kq", "k", 0},   {"kp", "kp", 34},   {"kppp", "k", 144}, {"krp", "kq", 113}, {"kp", "kr", -1},
        {"kr", "kp", 26}, {"k", "kq", -1},    {"kqrbn", "k", -1}, {"kk", "q", -1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> first = Codes(c.first), second = Codes(c.second);
        EXPECT_EQ(findEndgame(first.data(), second.data()), c.id) << c.first << " " << c.second;
    }
    std::vector<uint8_t> kq = Codes("kq"), k = Codes("k");
    // A successful lookup also leaves its id in lastEndgame. It is repeated here because the loop
    // above ended with a miss.
    findEndgame(kq.data(), k.data());
    EXPECT_EQ(lastEndgame, 0);
    // Code 9 is beyond the king's 6, and the lookup must reject it rather than use it as an index.
    const uint8_t badCode[] = {PC_KING, 9, PC_NONE};
    EXPECT_EQ(findEndgame(badCode, k.data()), -1);
}

TEST(Catalogue, FileNames) {
    EXPECT_STREQ(FileSuffix(0), ".gtb");
    EXPECT_STREQ(FileSuffix(4), ".gtb.cp4");
    EXPECT_STREQ(FileSuffix(9), ".gtb.cp9");
    EXPECT_EQ(FileSuffix(10), nullptr);
    EXPECT_EQ(FileSuffix(-1), nullptr);
    char path[PATH_SIZE];
    struct Case {
        const char *folder, *path;
    } cases[] = {{"/tb", "/tb/kqk.gtb.cp4"},
                 {"/tb/", "/tb/kqk.gtb.cp4"},
                 {"", "kqk.gtb.cp4"},
                 {"tb", "tb/kqk.gtb.cp4"}};
    // A slash is added only when the folder is not empty and does not already end in one.
    for (const Case& c : cases) {
        ASSERT_EQ(BuildPath(path, PATH_SIZE, c.folder, "kqk", ".gtb.cp4"), 1);
        EXPECT_STREQ(path, c.path);
    }
    EXPECT_EQ(BuildPath(path, 16, "/tb", "kqk", ".gtb.cp4"), 1);  // 15 characters and the end
    EXPECT_EQ(BuildPath(path, 15, "/tb", "kqk", ".gtb.cp4"), 0);
    EXPECT_EQ(BuildPath(path, PATH_SIZE, std::string(PATH_SIZE, 'x'), "kqk", ".gtb.cp4"), 0);
}

TEST(Catalogue, BlockArithmetic) {
    // kqk: 29568 positions a side, two blocks of 16384 and 13184.
    EXPECT_EQ(blockLength(0, 0), 16384);
    EXPECT_EQ(blockLength(0, 20000), 13184);
    // Block numbers run through the first side's blocks and then the second's: 20000 / 16384 is
    // block 1, and the two blocks of side 0 make it block 3 for side 1.
    EXPECT_EQ(blockNumber(0, 0, 20000), 1);
    EXPECT_EQ(blockNumber(0, 1, 20000), 3);
    EXPECT_EQ(20000 % BLOCK_POSITIONS, 3616);
    // Blocks lie end to end without padding, so side 1 starts at 29568, right after the short
    // second block, and not at 32768.
    EXPECT_EQ(blockFilePosition(0, 1), 16384);
    EXPECT_EQ(blockFilePosition(0, 2), 29568);
    EXPECT_EQ(blockFilePosition(0, 3), 29568 + 16384);
    // kpk: 98304 = 6 full blocks.
    EXPECT_EQ(blockNumber(4, 1, 94459), 11);
    EXPECT_EQ(blockLength(4, 98303), 16384);
}

// Every attempt to open a file while four are open closes the oldest first,
// so the start-up pass leaves krk closed too, by the attempt on kqkq.
TEST_F(ServiceTest, AtMostFourFilesStayOpen) {
    Start(RealFolder(4), 4);
    EXPECT_EQ(openFileCount, 3);
    EXPECT_EQ(std::vector<int>(openFiles, openFiles + 4), (std::vector<int>{2, 3, 4, -1}));
    EXPECT_EQ(endgameCatalogue[0].file, nullptr);
    EXPECT_EQ(endgameCatalogue[1].file, nullptr);
    // A table keeps one offset per block of both sides plus the end: 2 * 2 + 1 = 5 for kqk, 2 * 6
    // + 1 = 13 for kpk. The offsets of closed files 0 and 1 stay loaded.
    for (int id = 0; id < 5; ++id) EXPECT_EQ(blockOffsetTables[id].count, id == 4 ? 13u : 5u) << id;
    EXPECT_EQ(Probe("8/8/8/5k2/8/8/1Q6/K7 w - -").success, 1);
    EXPECT_EQ(std::vector<int>(openFiles, openFiles + 4), (std::vector<int>{2, 3, 4, 0}));
    // A fifth file closes the oldest, kbk.
    EXPECT_EQ(Probe("8/8/1k6/8/8/8/R7/K7 w - -").success, 1);
    // The list is kept in order of opening: dropping entry 2 shifts the others forward and krk
    // goes last.
    EXPECT_EQ(std::vector<int>(openFiles, openFiles + 4), (std::vector<int>{3, 4, 0, 1}));
    EXPECT_EQ(endgameCatalogue[2].file, nullptr);
}

// The search for a closed file resumes after the folder it was found in.
TEST_F(ServiceTest, ReopeningStartsAtTheNextFolder) {
    TempFolder a, b;
    WriteReencodedTables(a.path, 9);
    Start(a.path + ";" + b.path, 9);
    EXPECT_EQ(endgameCatalogue[0].nextFolder, 1);
    EXPECT_EQ(endgameCatalogue[0].file, nullptr);  // closed by the four-file limit
    ASSERT_EQ(ensureEndgameOpen(0), 1);            // not in b: wraps to a
    EXPECT_EQ(endgameCatalogue[0].nextFolder, 1);
    egtbShutdown();

    WriteReencodedTables(b.path, 9);
    endgameCatalogue[0].nextFolder = 0;  // the search position outlives a restart
    Start(a.path + ";" + b.path, 9);
    EXPECT_EQ(endgameCatalogue[0].nextFolder, 1);
    ASSERT_EQ(ensureEndgameOpen(0), 1);  // b is tried first now
    // The position is the found folder's index plus one, stored as 2 even though there are only
    // folders 0 and 1.
    EXPECT_EQ(endgameCatalogue[0].nextFolder, 2);
}

// Writes the word lowest byte first over four bytes that must already exist; the vector does not
// grow.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(word >> (8 * i));
}

// Each byte is widened before its shift, so a high top byte cannot run into the sign bit of an
// int.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// Damaged kqk files (stored scheme): the probes that need the damaged part
// fail, nothing is read outside the table or the buffer.
TEST_F(ServiceTest, DamagedFilesFailTheProbe) {
    const std::vector<uint8_t> good = CompressedTable(RealTableBytes("kqk"), MaxIndexOf("kqk"), StoreUnchanged);
    // Offsets: entries at 40, 44, 48, 52, 56 for four blocks and the end.
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        int whiteWorks;  // block 0 still readable
    } cases[] = {
        {"table too short", [](std::vector<uint8_t>& f) { PutWord(f, 32, 40 + 4 * 3); }, 1},
        {"data start inside the header", [](std::vector<uint8_t>& f) { PutWord(f, 32, 20); }, 0},
        {"header cut short", [](std::vector<uint8_t>& f) { f.resize(30); }, 0},
        {"table cut short", [](std::vector<uint8_t>& f) { f.resize(50); }, 0},
        {"table running past the end", [](std::vector<uint8_t>& f) { PutWord(f, 32, 0xFFFFFFF0); }, 0},
        {"block larger than the buffer",
         [](std::vector<uint8_t>& f) { PutWord(f, 56, Word(f, 52) + READ_BUFFER_SIZE + 1); }, 1},
        {"offsets running backwards", [](std::vector<uint8_t>& f) { PutWord(f, 56, Word(f, 52) - 1); }, 1},
        {"empty block", [](std::vector<uint8_t>& f) { PutWord(f, 56, Word(f, 52)); }, 1},
        {"block beyond the end", [](std::vector<uint8_t>& f) { f.resize(Word(f, 52) + 100); }, 1},
        {"block decoding short", [](std::vector<uint8_t>& f) { PutWord(f, 52, Word(f, 52) + 100); }, 1},
    };
    ProbePosition inLastBlock = ParsePlacement("8/8/8/8/4k3/8/1Q6/K7 b - -");
    BuildIndexTables();
    // Black's index must fall in its second block, file block 3, because that is the block whose
    // offsets at 52 and 56 the cases damage. BuildIndexTables comes first since the service has
    // not been started yet.
    ASSERT_GE(endgameCatalogue[0].indexFunction(inLastBlock.whiteSquares, inLastBlock.blackSquares), 16384);
    for (const auto& c : cases) {
        TempFolder folder;
        std::vector<uint8_t> file = good;
        c.damage(file);
        WriteBytes(folder.File("kqk.gtb.cp9"), file);
        Start(folder.path, 9);
        // Black to move, block 3 (the last).
        EXPECT_EQ(Probe(inLastBlock), (ProbeOutcome{0, INFO_ILLEGAL, 0})) << c.what;
        egtbShutdown();
        // The restart keeps the white probe, which needs only block 0, independent of whatever the
        // failed probe left behind.
        Start(folder.path, 9);
        EXPECT_EQ(Probe("8/8/8/5k2/8/8/1Q6/K7 w - -").success, c.whiteWorks) << c.what;
        egtbShutdown();
    }
}

}  // namespace
