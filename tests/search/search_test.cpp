/*
 * Drives whole searches from a set-up game position and checks the move, score, line and counters
 * they leave behind. SearchToDepth deepens one iteration at a time, each building on the result of
 * the last, while a few tests call SearchIteration or Search themselves to reach a stopped
 * iteration or the deepest ply. The main thread's record, the limits and the engine command are
 * shared by the tests, so each one sets the position first and puts back what it changed.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "eval/evaluate.h"
#include "search/ordering.h"
#include "tablebase/egtb.h"
#include "tablebase/probe.h"
#include "tests/search/search_fixture.h"

namespace {

struct TacticCase {
    const char* fen;
    int depth;
    const char* bestMove;
    int score;  // 0: only the move is checked
};

// GoogleTest finds this overload by argument lookup and prints the position when a case fails,
// instead of the raw bytes of the struct.
void PrintTo(const TacticCase& c, std::ostream* out) { *out << c.fen; }

class TacticTest : public SearchTest, public ::testing::WithParamInterface<TacticCase> {};

TEST_P(TacticTest, FindsTheMove) {
    const TacticCase& c = GetParam();
    SetUpPosition(c.fen);
    const int score = SearchToDepth(c.depth);
    EXPECT_EQ(BestMoveText(), c.bestMove) << c.fen;
    // Mate cases compare the exact score. The others, marked by 0, still need a score above 300,
    // so a right move found with a poor score fails.
    if (c.score != 0) EXPECT_EQ(score, c.score) << c.fen;
    else EXPECT_GT(score, 300) << c.fen;
    // Both counters change along the path during the search and must be back at zero once the root
    // returns.
    EXPECT_EQ(thread.extensionBudget, 0);
    EXPECT_EQ(thread.reductionTotal, 0);
}

// Mate scores drop by one for each ply to the mate: mate in one is MATE_SCORE - 1, in two moves 3
// plies, in three moves 5. The best move also names the test, so two cases may not share one.
INSTANTIATE_TEST_SUITE_P(
    Positions, TacticTest,
    ::testing::Values(TacticCase{"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 3, "d1d8", MATE_SCORE - 1},
                      TacticCase{"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 4, "d5f6",
                                 MATE_SCORE - 3},
                      TacticCase{"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 6, "f8c5",
                                 MATE_SCORE - 5},
                      TacticCase{"r3k3/ppp5/8/1N6/8/8/PPP5/4K3 w - - 0 1", 5, "b5c7", 0},
                      TacticCase{"3rk3/8/8/3r4/8/8/3R4/3RK3 w - - 0 1", 5, "d2d5", 0},
                      // The rook of O-O gives the mate: the reply node must know it is in check.
                      TacticCase{"4R3/8/7N/8/8/5k2/7B/4K2R w K - 0 1", 2, "e1g1", MATE_SCORE - 1}),
    [](const ::testing::TestParamInfo<TacticCase>& testInfo) { return std::string(testInfo.param.bestMove); });

TEST_F(SearchTest, MatedRootLeavesNoLine) {
    SetUpPosition("r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4");
    // With no legal move at the root there is nothing to score, which is reported as SCORE_NONE
    // and not as a mate score.
    EXPECT_EQ(SearchToDepth(1), SCORE_NONE);
    EXPECT_EQ(thread.rootLine.count, 0);
    EXPECT_EQ(thread.previousLine.count, 0);
}

TEST_F(SearchTest, LosingSideRepeatsAnEarlierPosition) {
    SetUpPosition("8/8/8/4k3/8/8/8/KQ5R b - - 0 1");
    // Of the four recorded plies, entry 3 leads to the root with Black to move, so entry 2 has
    // White to move and can match the position after a black move. One earlier occurrence is
    // enough for the draw score, and 0 is the best Black can get against queen and rook.
    RecordEarlierPosition(2, KeyAfter("e5d5"));  // White to move, as after e5d5
    EXPECT_EQ(SearchToDepth(4), 0);
    EXPECT_EQ(BestMoveText(), "e5d5");
}

TEST_F(SearchTest, RootPositionItselfIsNeverADraw) {
    SetUpPosition("8/8/8/4k3/8/8/8/KQ5R b - - 0 1");
    // Entry 1 has the same side to move as the root. If the root tested itself for repetition, the
    // search would return 0 instead of a lost score.
    RecordEarlierPosition(1, gamePosition.hashKey());  // Black to move, two plies ago
    EXPECT_LT(SearchToDepth(4), -500);
}

TEST_F(SearchTest, FiftyMoveRuleDrawsUnlessTheMoveMates) {
    // The counter starts at 99 and White has no capture or pawn move, so whatever is played brings
    // it to 100.
    SetUpPosition("8/8/8/4k3/8/8/2Q5/K7 w - - 99 1");
    EXPECT_EQ(SearchToDepth(1), 0) << "every reply position has a legal move";
    SetUpPosition("7k/5Q2/6K1/8/8/8/8/8 w - - 99 1");
    EXPECT_EQ(SearchToDepth(2), MATE_SCORE - 1) << "a mate at the hundredth ply still counts";
}

TEST_F(SearchTest, IterationStoppedAtItsRootKeepsTheLastResult) {
    SetUpPosition("r3k3/ppp5/8/1N6/8/8/PPP5/4K3 w - - 0 1");
    const int score = SearchToDepth(3);
    // A copy, because the next iteration works on the same thread record.
    const PvLine completed = thread.previousLine;
    ASSERT_GT(completed.count, 0);

    // The command is already set when the iteration begins, so it stops before a root move is
    // completed and has to fall back on the score, move and line of depth 3.
    nEngineCommand = COMMAND_MOVE_NOW;
    nIterDepth = 4;
    EXPECT_EQ(SearchIteration(limits), score);
    EXPECT_EQ(bestMove, completed.moves[0]);
    EXPECT_EQ(thread.rootLine.count, completed.count);
    EXPECT_EQ(thread.rootLine.moves[0], completed.moves[0]);

    // Cleared first, so that a move handed back by the aborted iteration would show.
    bestMove = Move{};
    nEngineCommand = COMMAND_ABORT;
    EXPECT_EQ(SearchIteration(limits), 0);
    EXPECT_EQ(bestMove, Move{}) << "an aborted iteration hands nothing back";
    EXPECT_EQ(thread.previousScore, score);
}

// A node at the deepest ply: it still tests the fifty-move rule (which needs
// its own move list) and otherwise returns the static score with no line.
TEST_F(SearchTest, PlyLimitNodeScoresWithoutSearching) {
    for (const char* fen : {"8/8/8/4k3/8/8/2Q5/K7 w - - 100 1", "8/8/8/4k3/8/8/2Q5/K7 w - - 0 1"}) {
        SetUpPosition(fen);
        searchPosition = gamePosition;
        searchSide = nSideToMove;
        thread.searchHistoryCount = 0;
        // The complement can never equal the position's own key, so a comparison with the initial
        // key cannot match here.
        thread.searchInitialKey = ~gamePosition.hashKey();
        thread.followPv = 0;
        nEngineCommand = COMMAND_NONE;
        nPollMask = -1;
        thread.searchPly = MAX_PLY;
        PvLine line{};
        line.count = 5;
        const int score = Search(thread, 3, -INFINITE_SCORE, INFINITE_SCORE, line, 0);
        // Put back at once, since the record belongs to the main thread and later searches start
        // from ply 0.
        thread.searchPly = 0;
        if (gamePosition.nFifty() >= 100) {
            EXPECT_EQ(score, 0);
        } else {
            EXPECT_EQ(score, Evaluate(-INFINITE_SCORE, INFINITE_SCORE));
            EXPECT_EQ(line.count, 0);
        }
    }
}

// Only 3-piece files are installed, so the service's 5-piece start-up probe
// leaves the flag off; the positions here are all answered.
TEST_F(SearchTest, TablebaseScoresReachTheRootForBothSides) {
    egtbStartService("/usr/share/gaviotatb/gtb1", 1, [](const char*) {});
    // Set by hand, after the start-up call has left it off.
    egtbAvailable = 1;
    for (const char* fen : {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", "8/8/8/4k3/8/8/8/R3K3 b - - 0 1"}) {
        SetUpPosition(fen);
        searchPosition = gamePosition;
        searchSide = nSideToMove;
        const int rootScore = egtbProbeScore(0);
        // Makes sure the probe found a win or loss. Black to move gives a negative score, hence
        // the absolute value.
        ASSERT_GT(std::abs(rootScore), MATE_BOUND) << fen;
        EXPECT_EQ(SearchToDepth(2), rootScore) << "the best child's distance, counted from the root: " << fen;
    }
    egtbShutdown();
    egtbAvailable = 0;
}

}  // namespace

namespace {

// Several lines: distinct legal first moves, best first, the first line the
// one played; one line is the designed search, node for node.
TEST_F(SearchTest, SeveralLinesAreDistinctLegalAndOrdered) {
    constexpr const char* FEN = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    SetUpPosition(FEN);
    // The same position is searched with one line, with four, and with one again. The last run
    // must repeat the score, move and node count of the first, which shows that the search for
    // several lines leaves nothing behind.
    const int designedScore = SearchToDepth(5);
    const std::string designedMove = BestMoveText();
    const uint32_t designedNodes = thread.nodeCount;

    limits.lines = 4;
    SetUpPosition(FEN);
    const int score = SearchToDepth(5);
    const SearchedLines found = LastLines();
    // Restored before the assertion, because a failed ASSERT leaves the test at once and the
    // limits are static.
    limits.lines = 1;
    ASSERT_EQ(found.count, 4);
    MoveList legal;
    const int count = GenerateMoves(gamePosition, nSideToMove, 0, legal);
    for (int i = 0; i < found.count; ++i) {
        const Move& first = found.lines[i].moves[0];
        int matches = 0;
        // Comparing only from and to is enough because no promotion is possible here; a promotion
        // would match once for each piece.
        for (int j = 0; j < count; ++j) matches += legal.moves[j].from == first.from && legal.moves[j].to == first.to;
        EXPECT_EQ(matches, 1) << "line " << i << " starts with a legal move";
        for (int j = 0; j < i; ++j) EXPECT_FALSE(found.lines[j].moves[0] == first) << "lines " << j << " and " << i;
        if (i > 0) {
            EXPECT_GE(found.scores[i - 1], found.scores[i]);
        }
    }
    EXPECT_EQ(score, found.scores[0]);
    EXPECT_TRUE(bestMove == found.lines[0].moves[0]);

    SetUpPosition(FEN);
    EXPECT_EQ(SearchToDepth(5), designedScore);
    EXPECT_EQ(BestMoveText(), designedMove);
    EXPECT_EQ(thread.nodeCount, designedNodes);
}

}  // namespace
