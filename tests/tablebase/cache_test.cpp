/*
 * Checks how stored bytes turn into results and how the block cache behind lookupPosition fills,
 * hits and evicts. A hard probe may load a block from file, while a soft one answers only from
 * blocks already loaded. The cache and the catalogue are global, so each test starts the service
 * first, and each expected answer depends on the probes before it.
 */
#include "tablebase/cache.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "tablebase/catalogue.h"

namespace {

using namespace egtb;
using namespace tbtest;

// Catalogue ids. KPK has 98304 positions a side, six blocks, enough to overflow the small caches
// set up below.
constexpr int KPK = 4;
constexpr int KQK = 0;

TEST(Unpack, StoredBytesByTheSideToMove) {
    // The low two bits hold the result and the upper six a count n. With result 1 or 2 the winner
    // to move mates in 2n + 1 plies, otherwise in 2n: byte 5 gives 3 and 2. With n above zero,
    // result 0 means the side to move wins in 127 + 2n (byte 4: 129) and result 3 that it loses in
    // 126 + 2n (byte 7: 128). Byte 252 with Black to move stands apart: White mates in 254.
    struct Case {
        uint8_t stored;
        PackedResult white, black;
    } cases[] = {
        {0, PackResult(INFO_DRAW, 0), PackResult(INFO_DRAW, 0)},
        {3, PackResult(INFO_ILLEGAL, 0), PackResult(INFO_ILLEGAL, 0)},
        {1, PackResult(INFO_WHITE_MATES, 1), PackResult(INFO_WHITE_MATES, 0)},
        {2, PackResult(INFO_BLACK_MATES, 0), PackResult(INFO_BLACK_MATES, 1)},
        {5, PackResult(INFO_WHITE_MATES, 3), PackResult(INFO_WHITE_MATES, 2)},
        {6, PackResult(INFO_BLACK_MATES, 2), PackResult(INFO_BLACK_MATES, 3)},
        {4, PackResult(INFO_WHITE_MATES, 129), PackResult(INFO_BLACK_MATES, 129)},
        {7, PackResult(INFO_BLACK_MATES, 128), PackResult(INFO_WHITE_MATES, 128)},
        {248, PackResult(INFO_WHITE_MATES, 251), PackResult(INFO_BLACK_MATES, 251)},
        {252, PackResult(INFO_WHITE_MATES, 253), PackResult(INFO_WHITE_MATES, 254)},
        {255, PackResult(INFO_BLACK_MATES, 252), PackResult(INFO_WHITE_MATES, 252)},
        {253, PackResult(INFO_WHITE_MATES, 127), PackResult(INFO_WHITE_MATES, 126)},
        {254, PackResult(INFO_BLACK_MATES, 126), PackResult(INFO_BLACK_MATES, 127)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnpackStoredValue(c.stored, 0), c.white) << int(c.stored);
        EXPECT_EQ(UnpackStoredValue(c.stored, 1), c.black) << int(c.stored);
    }
}

class Cache : public ServiceTest {
  protected:
    int Hard(int id, int side, int32_t index) {
        PackedResult value;
        return lookupPosition(id, side, index, PROBE_HARD, &value);
    }
    int Soft(int id, int side, int32_t index) {
        PackedResult value;
        return lookupPosition(id, side, index, PROBE_SOFT, &value);
    }
};

TEST_F(Cache, SizesFromTheRequestedBytes) {
    Start(RealFolder(4), 4);
    EXPECT_EQ(blockCache.capacity, 1024);
    EXPECT_EQ(cacheInit(100), SLOT_BYTES);  // compressed files need one slot
    EXPECT_EQ(blockCache.capacity, 1);
    // Rounded down to whole slots; the 5 spare bytes are dropped.
    EXPECT_EQ(cacheInit(3 * SLOT_BYTES + 5), 3 * SLOT_BYTES);
    EXPECT_EQ(blockCache.capacity, 3);
    egtbShutdown();
    Start(RealFolder(4), 0);
    EXPECT_EQ(cacheInit(100), 0);  // uncompressed files can do without
    EXPECT_FALSE(blockCache.enabled);
}

TEST_F(Cache, OneSlotAlternatingBlocksEvictEachOther) {
    Start(RealFolder(4), 4);
    cacheInit(SLOT_BYTES);
    // The second index is 49252, in block 3, so the two never share a block.
    const int32_t first = 100, second = 3 * BLOCK_POSITIONS + 100;
    EXPECT_EQ(Hard(KPK, 0, first), 1);
    EXPECT_EQ(Soft(KPK, 0, first + 1), 1);
    EXPECT_EQ(Soft(KPK, 0, second), 0);
    EXPECT_EQ(Hard(KPK, 0, second), 1);
    EXPECT_EQ(Soft(KPK, 0, first), 0);
    EXPECT_EQ(Soft(KPK, 0, second), 1);
    EXPECT_EQ(Soft(KPK, 1, second), 0);  // the other side's block is another block
    EXPECT_EQ(Hard(KPK, 0, first), 1);
    EXPECT_EQ(Soft(KPK, 0, second), 0);
    // Soft misses and evictions do not count as failures of the file.
    EXPECT_EQ(endgameCatalogue[KPK].status, STATUS_USABLE);
}

TEST_F(Cache, SoftProbesAnswerFromABlockAHardProbeLoaded) {
    Start(RealFolder(4), 4);
    EXPECT_EQ(Soft(KQK, 1, 20000), 0);
    EXPECT_EQ(endgameCatalogue[KQK].status, STATUS_USABLE);
    EXPECT_EQ(Hard(KQK, 1, 20000), 1);
    // The loaded block runs from 16384 to 29567: its first position, a neighbour and its last one.
    // Index 16383 belongs to the block before.
    for (int32_t index : {16384, 20001, 29567}) EXPECT_EQ(Soft(KQK, 1, index), 1) << index;
    EXPECT_EQ(Soft(KQK, 1, 16383), 0);
    EXPECT_EQ(Soft(KQK, 0, 20000), 0);
}

TEST_F(Cache, LeastRecentlyUsedBlockGoesFirst) {
    Start(RealFolder(4), 4);
    cacheInit(2 * SLOT_BYTES);
    const int32_t a = 0, b = BLOCK_POSITIONS, c = 2 * BLOCK_POSITIONS;
    EXPECT_EQ(Hard(KPK, 0, a), 1);
    EXPECT_EQ(Hard(KPK, 0, b), 1);
    // A soft hit counts as use too. Without it a would be the oldest, and loading c would evict a
    // instead of b.
    EXPECT_EQ(Soft(KPK, 0, a), 1);  // a becomes the most recent
    EXPECT_EQ(Hard(KPK, 0, c), 1);  // evicts b
    EXPECT_EQ(Soft(KPK, 0, a), 1);
    EXPECT_EQ(Soft(KPK, 0, b), 0);
    EXPECT_EQ(Soft(KPK, 0, c), 1);
}

TEST_F(Cache, IndexesOutsideTheTableAndRejectedPositions) {
    Start(RealFolder(4), 4);
    PackedResult value;
    // The order matters: a negative index is answered as illegal and leaves the table usable, but
    // 29568, one past the last position, disables it. After that even index 0 fails.
    EXPECT_EQ(lookupPosition(KQK, 0, -1, PROBE_HARD, &value), 1);
    EXPECT_EQ(value, PackResult(INFO_ILLEGAL, 0));
    EXPECT_EQ(lookupPosition(KQK, 0, 29568, PROBE_HARD, &value), 0);
    EXPECT_EQ(value, INFO_UNKNOWN);
    EXPECT_EQ(endgameCatalogue[KQK].status, STATUS_DISABLED);
    EXPECT_EQ(lookupPosition(KQK, 0, 0, PROBE_HARD, &value), 0);
    EXPECT_EQ(value, PackResult(INFO_ILLEGAL, 0));
}

// A failed load costs its slot, which the next load takes first.
TEST_F(Cache, FailedLoadLeavesAnInvalidSlotAtTheHead) {
    TempFolder folder;
    WriteReencodedTables(folder.path, 9);
    std::vector<uint8_t> damaged = CompressedTable(RealTableBytes("krk"), MaxIndexOf("krk"), StoreUnchanged);
    damaged.resize(damaged.size() - 10);  // the last block comes up short
    WriteBytes(folder.File("krk.gtb.cp9"), damaged);
    Start(folder.path, 9);
    EXPECT_EQ(Hard(KQK, 0, 0), 1);
    // Id 1 is krk, and index 20000 with Black to move lies in its last block, the one cut short.
    EXPECT_EQ(Hard(1, 1, 20000), 0);
    EXPECT_EQ(blockCache.used, 2);
    EXPECT_EQ(blockCache.slots[blockCache.head].id, -1);
    EXPECT_EQ(Hard(KPK, 0, 0), 1);
    // The load of KPK reused the invalid slot, so the count stays at 2 and the KQK block is still
    // there for the soft probe.
    EXPECT_EQ(blockCache.used, 2);
    EXPECT_EQ(Soft(KQK, 0, 0), 1);
}

}  // namespace
