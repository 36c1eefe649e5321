/*
 * Checks how moves are scored and picked, and how the history and killer tables that feed the
 * scores are kept. A test fills the list and the thread's tables by hand, then calls OrderMoves,
 * which changes scores but not positions, so a move is still found at the index where it was
 * added. PickNextMove is the step that reorders the list. The fixture clears history, killers,
 * previous line and followPv first, so a bonus can come only from what the test itself sets up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "search/ordering.h"
#include "search/search.h"

namespace {

constexpr int PLY = 3;

// The score stands for what the move carries before ordering. Fields not set here, savedKey among
// them, are zero.
Move TestMove(int from, int to, int flags = 0, int32_t score = 0) {
    Move move{};
    move.from = static_cast<uint8_t>(from);
    move.to = static_cast<uint8_t>(to);
    move.flags = static_cast<uint16_t>(flags);
    move.score = score;
    return move;
}

class OrderingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearHistory(thread);
        ResetKillers(thread, 0);
        std::memset(&thread.previousLine, 0, sizeof thread.previousLine);
        thread.followPv = 0;
        list.count = 0;
    }
    void Add(const Move& move) { list.moves[list.count++] = move; }
    int32_t ScoreOf(int index) const { return list.moves[index].score; }
    // Passes 1 as the last argument, for the tests of the line and table bonuses; the killer tests
    // call OrderMoves directly with 0.
    void OrderFullWidth(const HashEntry* entry) { OrderMoves(thread, list, list.count, PLY, entry, 1); }

    MoveList list{};
    std::unique_ptr<SearchThread> record = std::make_unique<SearchThread>();
    // Bound to *record, so it must stay declared after it: members are initialised in declaration
    // order.
    SearchThread& thread = *record;
};

HashEntry EntryWithMove(const Move& move) {
    HashEntry entry{};
    entry.moveFrom = move.from;
    entry.moveTo = move.to;
    entry.moveFlags = move.flags;
    entry.bound = HASH_EXACT;
    return entry;
}

TEST_F(OrderingTest, TableMoveLiftedWhenTheLineMoveIsAbsent) {
    const Move tableMove = TestMove(0x62, 0x42);
    Add(TestMove(0x61, 0x41));
    Add(tableMove);
    // This move is not in the list, so the line cannot claim the bonus and the table move gets it.
    thread.previousLine.moves[PLY] = TestMove(0x74, 0x55);
    thread.followPv = 1;
    const HashEntry entry = EntryWithMove(tableMove);
    OrderFullWidth(&entry);
    EXPECT_EQ(ScoreOf(0), 0);
    EXPECT_EQ(ScoreOf(1), ORDER_HASH_BONUS);
    EXPECT_EQ(thread.followPv, 1) << "a table move bonus keeps the node on the line";
}

// One bonus is given per call, and list order decides who gets it: the table move stands first, so
// the line move behind it stays at 0 even though the node is on the line.
TEST_F(OrderingTest, OnlyTheFirstMatchInListOrderGetsABonus) {
    const Move lineMove = TestMove(0x62, 0x42);
    const Move tableMove = TestMove(0x61, 0x41);
    Add(tableMove);
    Add(lineMove);
    thread.previousLine.moves[PLY] = lineMove;
    thread.followPv = 1;
    const HashEntry entry = EntryWithMove(tableMove);
    OrderFullWidth(&entry);
    EXPECT_EQ(ScoreOf(0), ORDER_HASH_BONUS);
    EXPECT_EQ(ScoreOf(1), 0);
}

// followPv survives a call only if it was 1 and some move got a bonus. A call never turns it from
// 0 to 1, which is why the test sets it again by hand.
TEST_F(OrderingTest, FollowPvNarrowsAndNeverRevives) {
    const Move lineMove = TestMove(0x62, 0x42);
    Add(lineMove);
    thread.previousLine.moves[PLY] = lineMove;
    thread.followPv = 0;
    OrderFullWidth(nullptr);
    EXPECT_EQ(ScoreOf(0), 0) << "no line bonus while not following the line";
    EXPECT_EQ(thread.followPv, 0);

    thread.previousLine.moves[PLY] = TestMove(0x63, 0x43);
    thread.followPv = 1;
    OrderFullWidth(nullptr);
    EXPECT_EQ(thread.followPv, 0) << "no bonus given: the node left the line";

    thread.previousLine.moves[PLY] = lineMove;
    // A starting score of 5 shows that the bonus is added to the score, not put in its place.
    list.moves[0].score = 5;
    thread.followPv = 1;
    OrderFullWidth(nullptr);
    EXPECT_EQ(ScoreOf(0), 5 + ORDER_PV_BONUS);
    EXPECT_EQ(thread.followPv, 1);
}

TEST_F(OrderingTest, KillersSitBetweenCapturesAndQuietMoves) {
    const Move checkingKiller = TestMove(0x62, 0x42, 0x80, 0x100000);
    const Move secondKiller = TestMove(0x61, 0x41);
    thread.killerMoves[PLY][0].move = checkingKiller;
    thread.killerMoves[PLY][1].move = secondKiller;
    // History for the second killer's squares; its score must still come out as exactly the killer
    // constant, without the 500.
    thread.historyTable[0x61][0x41] = 500;
    Add(TestMove(0x33, 0x44, 0x100, 0x200000 + 60));  // knight takes pawn
    Add(checkingKiller);
    Add(secondKiller);
    Add(TestMove(0x60, 0x40));
    OrderMoves(thread, list, list.count, PLY, nullptr, 0);
    EXPECT_EQ(ScoreOf(0), 0x200000 + 60);
    EXPECT_EQ(ScoreOf(1), ORDER_KILLER_1);
    EXPECT_EQ(ScoreOf(2), ORDER_KILLER_2);
    EXPECT_EQ(ScoreOf(3), 0);
}

// Slot 1 differs from the listed move only in its flags, so slot 2 gives the score. When both
// slots match, slot 2 has the last word.
TEST_F(OrderingTest, KillerMatchesFromToAndFlags) {
    thread.killerMoves[PLY][0].move = TestMove(0x62, 0x42, 0x80);
    thread.killerMoves[PLY][1].move = TestMove(0x62, 0x42);
    Add(TestMove(0x62, 0x42));
    OrderMoves(thread, list, list.count, PLY, nullptr, 0);
    EXPECT_EQ(ScoreOf(0), ORDER_KILLER_2) << "the checking killer is another move here";

    thread.killerMoves[PLY][0].move = TestMove(0x62, 0x42);
    list.moves[0].score = 0;
    OrderMoves(thread, list, list.count, PLY, nullptr, 0);
    EXPECT_EQ(ScoreOf(0), ORDER_KILLER_2) << "a move in both slots ends in slot 2's band";
}

// Call i takes the best move from index i onwards and swaps it to i, so calls must run upwards
// from 0. The swap is not stable: X Y A becomes A Y X, and Y then wins the tie although X was
// added first.
TEST_F(OrderingTest, PickNextMoveTakesTheFirstHighestAndSwaps) {
    // X and Y share a score; choosing A swaps X behind Y.
    Add(TestMove(0x60, 0x40, 0, 5));  // X
    Add(TestMove(0x61, 0x41, 0, 5));  // Y
    Add(TestMove(0x62, 0x42, 0, 9));  // A
    const uint8_t expectedFrom[] = {0x62, 0x61, 0x60};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PickNextMove(list, list.count, i).from, expectedFrom[i]) << i;

    list.count = 0;
    Add(TestMove(0x60, 0x40, 0, 1));
    Add(TestMove(0x61, 0x41, 0, 7));
    Add(TestMove(0x62, 0x42, 0, 7));
    EXPECT_EQ(PickNextMove(list, list.count, 0).from, 0x61) << "ties keep the earlier entry";
}

TEST_F(OrderingTest, HistoryGrowsBySquaredDepthAndHalvesPastTheLimit) {
    const Move move = TestMove(0x64, 0x44);
    UpdateHistory(thread, move, 1);
    EXPECT_EQ(thread.historyTable[0x64][0x44], 0) << "depth 1 leaves the table alone";
    UpdateHistory(thread, move, 4);
    EXPECT_EQ(thread.historyTable[0x64][0x44], 16);

    thread.historyTable[0x64][0x44] = 0xFFFF0;
    thread.historyTable[0x01][0x02] = 7;
    UpdateHistory(thread, move, 5);
    // The square is added first and the sum then halved: 0xFFFF0 + 25 = 0x100009, half of which is
    // 0x80004. Halving first would give 0x80011. The whole table is halved with it, so 7 elsewhere
    // becomes 3.
    EXPECT_EQ(thread.historyTable[0x64][0x44], 0x80004);
    EXPECT_EQ(thread.historyTable[0x01][0x02], 3);

    thread.historyTable[0x64][0x44] = 0xFFFFF - 25;
    UpdateHistory(thread, move, 5);
    EXPECT_EQ(thread.historyTable[0x64][0x44], 0xFFFFF) << "the limit itself is not passed";
}

// A new move must beat a slot's score to enter it. Beating slot 1 pushes the old move down to slot
// 2; beating only slot 2 replaces that one. The savedKey counts when records are compared, unlike
// in OrderMoves, so the same squares from another position are a new killer.
TEST_F(OrderingTest, KillersCompareWholeRecords) {
    Move first = TestMove(0x64, 0x44);
    first.savedKey = 0xAAAA;
    Move sameSquaresElsewhere = first;
    sameSquaresElsewhere.savedKey = 0xBBBB;
    const Move other = TestMove(0x63, 0x43);

    UpdateKillers(thread, first, PLY, 50);
    EXPECT_EQ(thread.killerMoves[PLY][0].move, first);
    EXPECT_EQ(thread.killerMoves[PLY][1].score, -INFINITE_SCORE);

    UpdateKillers(thread, first, PLY, 900);
    EXPECT_EQ(thread.killerMoves[PLY][0].score, 50) << "an identical record is not entered again";

    UpdateKillers(thread, sameSquaresElsewhere, PLY, 60);
    EXPECT_EQ(thread.killerMoves[PLY][0].move, sameSquaresElsewhere);
    EXPECT_EQ(thread.killerMoves[PLY][1].move, first) << "slot 1 moved down";
    EXPECT_EQ(thread.killerMoves[PLY][1].score, 50);

    UpdateKillers(thread, other, PLY, 55);
    EXPECT_EQ(thread.killerMoves[PLY][1].move, other);
    // 55 only equals slot 2's score, and equality is not enough to enter.
    UpdateKillers(thread, TestMove(0x62, 0x42), PLY, 55);
    EXPECT_EQ(thread.killerMoves[PLY][1].move, other) << "not above either slot";
}

TEST_F(OrderingTest, ResetKillersKeepsOrClearsTheMoves) {
    const Move move = TestMove(0x64, 0x44);
    UpdateKillers(thread, move, 51, 10);
    // With 1 the moves stay usable for ordering, but their scores drop to the minimum, so even a
    // cut-off at -200 takes slot 1 and moves the kept move down.
    ResetKillers(thread, 1);
    EXPECT_EQ(thread.killerMoves[51][0].move, move);
    EXPECT_EQ(thread.killerMoves[51][0].score, -INFINITE_SCORE);
    UpdateKillers(thread, TestMove(0x63, 0x43), 51, -200);
    EXPECT_EQ(thread.killerMoves[51][1].move, move) << "the first cut-off of an iteration enters slot 1";
    ResetKillers(thread, 0);
    EXPECT_EQ(thread.killerMoves[51][0].move, Move{});
    EXPECT_EQ(thread.killerMoves[51][1].move, Move{});
}

}  // namespace
