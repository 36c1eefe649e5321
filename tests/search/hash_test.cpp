/*
 * Checks how the hash table stores, replaces, probes and cuts off, and how the evaluation cache
 * answers, by working directly on the globals hashTable, hashEntries, hashAge and evalCache. The
 * fixture points the table globals at a small vector of its own. Replacement tests store under
 * KEY, then under SAME_SLOT_KEY, which competes for the same slot, and look at which key still
 * probes. What a slot holds decides whether the next store is accepted, so the order of stores
 * within a test matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "search/hash.h"
#include "search/search.h"

namespace {

constexpr uint32_t TEST_ENTRIES = 1024;
// The low ten bits of a key pick its slot, here 0x278, which is slot 632. The multiple of 1024
// below flips only bits 10 to 12 and gives 0x12344A78, which lands in slot 632 as well.
constexpr uint32_t KEY = 0x12345678;
// Another position whose key selects the same slot.
constexpr uint32_t SAME_SLOT_KEY = KEY ^ (TEST_ENTRIES * 7);

Move TestMove(int from, int to, int flags = 0) {
    Move move{};
    move.from = static_cast<uint8_t>(from);
    move.to = static_cast<uint8_t>(to);
    move.flags = static_cast<uint16_t>(flags);
    return move;
}

// A small table of its own, so the tests need no start-up allocation.
class HashTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The global only borrows the vector's memory, so TearDown has to drop the pointer before
        // the fixture is destroyed.
        hashTable = slots.data();
        // The count must be a power of two, because the tests locate a slot with key &
        // (TEST_ENTRIES - 1).
        hashEntries = TEST_ENTRIES;
        hashAge = 0;
    }
    void TearDown() override {
        hashTable = nullptr;
        hashEntries = 0;
    }
    // The entry of key, which must be there.
    static HashEntry Probe(uint32_t key) {
        HashEntry entry;
        EXPECT_EQ(ProbeHash(key, &entry), 1) << key;
        return entry;
    }
    // Unlike in Probe, a miss is an ordinary answer here, so a test can assert that a key is gone.
    static bool Finds(uint32_t key) {
        HashEntry entry;
        return ProbeHash(key, &entry) == 1;
    }

    // GoogleTest builds a new fixture for each test, so nothing stored in one test is seen by the
    // next.
    std::vector<HashSlot> slots = std::vector<HashSlot>(TEST_ENTRIES);
};

struct MateCase {
    int score;
    int storePly;
    int stored;
    int readPly;
    int read;
};

// The table counts mate scores from the stored node, the search from the root: storing moves them
// away from zero by the ply, reading moves them back by the reader's ply. In the first case 32755
// at ply 7 is stored as 32762 and reads as 32759 at ply 3.
TEST(HashMateScores, CountFromTheStoredPosition) {
    const MateCase cases[] = {
        {32767 - 12, 7, 32767 - 5, 3, 32767 - 8},  // a mate 5 plies below ply 7, read at ply 3
        {-32754, 10, -32764, 2, -32762},            // mated 3 plies below ply 10
        {-(32767 - 4), 4, -32767, 1, -32766},       // mated at the node itself
        {MATE_BOUND, 9, MATE_BOUND, 0, MATE_BOUND},  // the bound itself is no mate score
        {150, 12, 150, 3, 150},
        {-150, 12, -150, 3, -150},
    };
    for (const MateCase& c : cases) {
        EXPECT_EQ(ScoreToHash(c.score, c.storePly), c.stored) << c.score;
        EXPECT_EQ(ScoreFromHash(c.stored, c.readPly), c.read) << c.score;
    }
}

// Probe returns the score as stored, -32754 - 10 = -32764. HashCutoff converts it for the reading
// ply, -32764 + 2 = -32762.
TEST_F(HashTableTest, StoredMateScoreReadsBackAtAnotherPly) {
    const Move move = TestMove(0x64, 0x44);
    StoreHash(KEY, 5, -32754, HASH_EXACT, &move, 10, 0);
    EXPECT_EQ(Probe(KEY).score, -32764);
    int score = 0;
    ASSERT_EQ(HashCutoff(Probe(KEY), 5, -100, 100, 2, &score), 1);
    EXPECT_EQ(score, -32762);
}

TEST_F(HashTableTest, ProbeFindsOnlyItsOwnKey) {
    EXPECT_FALSE(Finds(KEY)) << "an empty table misses";
    const Move move = TestMove(0x64, 0x44, 0x80);
    StoreHash(KEY, 4, 20, HASH_EXACT, &move, 3, 0);
    const HashEntry entry = Probe(KEY);
    EXPECT_EQ(entry.moveFrom, 0x64);
    EXPECT_EQ(entry.moveTo, 0x44);
    EXPECT_EQ(entry.moveFlags, 0x80);
    EXPECT_EQ(entry.depth, 4);
    EXPECT_EQ(entry.score, 20);
    EXPECT_EQ(entry.bound, HASH_EXACT);
    EXPECT_FALSE(Finds(SAME_SLOT_KEY));
    ClearHashTables();
    EXPECT_FALSE(Finds(KEY)) << "after clearing every probe misses";
}

// Two threads writing one slot at once can leave the first word of one
// entry beside the second word of the other: that slot matches neither key.
TEST_F(HashTableTest, TornEntryMatchesNoKey) {
    const Move move = TestMove(0x64, 0x44);
    const Move other = TestMove(0x14, 0x34, 0x80);
    StoreHash(KEY, 6, 35, HASH_EXACT, &move, 0, 0);
    const HashSlot first = slots[KEY & (TEST_ENTRIES - 1)];
    // This store must win the slot, which depth 9 against 6 ensures. Otherwise both mixes below
    // would be the first entry itself and KEY would be found.
    StoreHash(SAME_SLOT_KEY, 9, -70, HASH_LOWER, &other, 0, 0);
    const HashSlot second = slots[KEY & (TEST_ENTRIES - 1)];
    // The check word has to depend on the data as well as the key. Were it the key alone,
    // first.check beside second.data would answer for KEY with the other position's move.
    for (const HashSlot& torn : {HashSlot{first.check, second.data}, HashSlot{second.check, first.data}}) {
        slots[KEY & (TEST_ENTRIES - 1)] = torn;
        EXPECT_FALSE(Finds(KEY));
        EXPECT_FALSE(Finds(SAME_SLOT_KEY));
    }
}

// An exact score settles the node whatever the window, a lower bound only if it reaches beta, an
// upper bound only if it is not above alpha. The stored depth must also reach the requested one:
// an entry of depth 6 answers 6 but not 7.
TEST_F(HashTableTest, CutoffNeedsDepthAndABoundThatSettles) {
    const Move move = TestMove(0x64, 0x44);
    StoreHash(KEY, 6, 35, HASH_EXACT, &move, 4, 0);
    int score = 0;
    EXPECT_EQ(HashCutoff(Probe(KEY), 6, -50, 50, 2, &score), 1);
    EXPECT_EQ(score, 35);
    EXPECT_EQ(HashCutoff(Probe(KEY), -2, 100, 200, 2, &score), 1) << "an exact score is not clamped";
    EXPECT_EQ(score, 35);
    EXPECT_EQ(HashCutoff(Probe(KEY), 7, -50, 50, 2, &score), 0) << "too shallow";

    StoreHash(KEY, 9, 150, HASH_LOWER, &move, 4, 0);
    EXPECT_EQ(HashCutoff(Probe(KEY), 9, 100, 150, 2, &score), 1);
    EXPECT_EQ(score, 150);
    EXPECT_EQ(HashCutoff(Probe(KEY), 9, 100, 151, 2, &score), 0);

    StoreHash(KEY, 10, -40, HASH_UPPER, nullptr, 4, 0);
    EXPECT_EQ(HashCutoff(Probe(KEY), 3, -40, 0, 2, &score), 1);
    EXPECT_EQ(score, -40);
    EXPECT_EQ(HashCutoff(Probe(KEY), 3, -41, 0, 2, &score), 0);
}

// Only moveFrom shows that the last store had no move, so it has to be checked before the target
// and flags are used.
TEST_F(HashTableTest, StoreWithoutMoveKeepsTheOldTargetAndFlags) {
    const Move move = TestMove(0x64, 0x44, 0x100);
    StoreHash(KEY, 2, 10, HASH_EXACT, &move, 1, 0);
    StoreHash(KEY, 3, 10, HASH_UPPER, nullptr, 1, 0);
    EXPECT_EQ(Probe(KEY).moveFrom, HASH_NO_MOVE);
    EXPECT_EQ(Probe(KEY).moveTo, 0x44);
    EXPECT_EQ(Probe(KEY).moveFlags, 0x100);
    EXPECT_EQ(Probe(KEY).bound, HASH_UPPER);
}

// A depth-8 exact entry of search n against depth-3 stores in later searches.
class HashAgeTest : public HashTableTest, public ::testing::WithParamInterface<int> {};

TEST_P(HashAgeTest, DeepEntryProtectedForItsDepthPlusFourSearches) {
    const int n = GetParam();
    const Move deep = TestMove(0x64, 0x44);
    const Move shallow = TestMove(0x63, 0x43);
    for (int later = 0; later <= 10; ++later) {
        // Each round stores the deep entry afresh at age n, so the distance tested is exactly
        // later.
        hashAge = static_cast<uint16_t>(n);
        StoreHash(KEY, 8, 50, HASH_EXACT, &deep, 0, 0);
        // Starting at 65530, the 16-bit age wraps to 0 when later is 6 and ends at 4. The distance
        // between ages must therefore be taken modulo 65536.
        hashAge = static_cast<uint16_t>(n + later);
        StoreHash(SAME_SLOT_KEY, 3, 10, HASH_LOWER, &shallow, 0, 0);
        // With depth 8 against 3 the entry holds for 8 + 4 - 3 = 9 searches and gives way in the
        // tenth.
        EXPECT_TRUE(Finds(later <= 9 ? KEY : SAME_SLOT_KEY)) << "search n + " << later;
    }
}

INSTANTIATE_TEST_SUITE_P(AcrossTheCounterWrap, HashAgeTest, ::testing::Values(5, 65530),
                         [](const auto& testInfo) { return "age" + std::to_string(testInfo.param); });

TEST_F(HashTableTest, EntryWithoutMoveYieldsToMovesButNotToNullMoves) {
    const Move move = TestMove(0x64, 0x44);
    StoreHash(KEY, 9, 100, HASH_LOWER, nullptr, 0, 1);  // a null-move cut-off
    StoreHash(SAME_SLOT_KEY, 2, 100, HASH_LOWER, nullptr, 0, 1);
    EXPECT_TRUE(Finds(KEY)) << "a shallower null-move store is discarded";
    StoreHash(SAME_SLOT_KEY, 2, 100, HASH_LOWER, &move, 0, 0);
    EXPECT_TRUE(Finds(SAME_SLOT_KEY)) << "a beta cut-off with a move replaces it";

    StoreHash(KEY, 9, -20, HASH_UPPER, nullptr, 0, 0);
    StoreHash(SAME_SLOT_KEY, 1, -20, HASH_UPPER, nullptr, 0, 0);
    EXPECT_TRUE(Finds(SAME_SLOT_KEY)) << "an end-of-node store replaces an entry without move";
}

TEST_F(HashTableTest, ExactResultDisplacesADeeperBoundButNotADeeperExact) {
    const Move move = TestMove(0x64, 0x44);
    StoreHash(KEY, 7, 80, HASH_LOWER, &move, 0, 0);
    StoreHash(SAME_SLOT_KEY, 3, -10, HASH_UPPER, nullptr, 0, 0);
    EXPECT_TRUE(Finds(KEY)) << "an upper bound does not displace it";
    StoreHash(SAME_SLOT_KEY, 3, 10, HASH_EXACT, &move, 0, 0);
    EXPECT_TRUE(Finds(SAME_SLOT_KEY)) << "an exact result does";
    StoreHash(KEY, 2, 10, HASH_EXACT, &move, 0, 0);
    EXPECT_TRUE(Finds(SAME_SLOT_KEY)) << "but not a deeper exact entry";
    StoreHash(KEY, 3, 10, HASH_LOWER, &move, 0, 0);
    EXPECT_TRUE(Finds(KEY)) << "equal depth always replaces";
}

// A zeroed entry reads as key 0 with score 0, hence the hit on key 0. Starting score at 7 shows
// that the probe wrote the 0.
TEST(EvalCache, AnswersOnlyTheZeroKeyOfACreatedCache) {
    int score = 7;
    ASSERT_EQ(evalCache, nullptr);
    EXPECT_EQ(ProbeEvalCache(0, &score), 0) << "an absent cache never answers";
    std::vector<EvalCacheEntry> cache(EVAL_CACHE_ENTRIES);
    evalCache = cache.data();
    ClearHashTables();
    EXPECT_EQ(ProbeEvalCache(0, &score), 1);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(ProbeEvalCache(KEY, &score), 0);
    // The vector ends with this test, and the null check at the top must hold again if the test is
    // repeated.
    evalCache = nullptr;
}

}  // namespace
