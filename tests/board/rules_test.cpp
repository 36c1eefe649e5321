/*
 * Tests the rules that look beyond a single list of moves: leaf counts of the move tree,
 * repetition and insufficient material. Perft works on the global searchPosition prepared by
 * SetUpSearch, while the repetition functions rely on globals such as GameHistory, nGameMove,
 * gamePosition and initialKey, so a test has to fill what it depends on before it asks. Repetition
 * is tried both on small made-up keys, which make the limits of the search visible, and on a real
 * sequence of moves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "board/makemove.h"
#include "board/rules.h"
#include "tests/board/board_setup.h"
#include "tests/case_names.h"

namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    std::vector<uint64_t> counts;  // depth 1, 2, ...
};

class PerftCounts : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftCounts, PublishedLeafCounts) {
    const PerftCase& c = GetParam();
    // counts[0] belongs to depth 1, so the vector's length decides how deep a case goes. The
    // position is set up again for each depth, so that one walk cannot influence the next.
    for (size_t depth = 1; depth <= c.counts.size(); ++depth) {
        SetUpSearch(c.fen);
        Position before = searchPosition;
        EXPECT_EQ(Perft(static_cast<int>(depth)), c.counts[depth - 1]) << c.fen << " depth " << depth;
        // Perft works in place on searchPosition, so once the walk is done its bytes must be back
        // as they were, and searchSide with them.
        EXPECT_EQ(std::memcmp(&before, &searchPosition, sizeof before), 0);
        EXPECT_EQ(searchSide, nSideToMove);
    }
}

// The numbers grow fast: from the start each of White's 20 moves leaves Black 20 replies, hence
// 400 at depth 2. This is why the deepest entry differs between cases.
INSTANTIATE_TEST_SUITE_P(Table, PerftCounts,
                         ::testing::Values(PerftCase{"start", START_POSITION, {20, 400, 8902, 197281, 4865609}},
                                           PerftCase{"kiwipete", KIWIPETE, {48, 2039, 97862, 4085603}},
                                           PerftCase{"position3", PERFT_POSITION_3, {14, 191, 2812, 43238, 674624}},
                                           PerftCase{"position4", PERFT_POSITION_4, {6, 264, 9467, 422333}},
                                           PerftCase{"position5", PERFT_POSITION_5, {44, 1486, 62379, 2103487}}),
                         NamedBy<&PerftCase::name>());

// Kiwipete at depth 6 has 8,031,647,685 leaves: a 32-bit count wraps. The
// count takes minutes, too long for the suite, so the type is what is tested.
static_assert(std::is_same_v<decltype(Perft(1)), uint64_t>);

// SeeSplit gets no context argument, so it collects the moves in this global. It must be cleared
// before each split, or entries of the one before would stay in the sum.
std::vector<std::pair<std::string, uint64_t>> splitSeen;

void SeeSplit(const Move& move, uint64_t leaves) { splitSeen.emplace_back(MoveText(move), leaves); }

// Each move's count is the perft of the position after it, and they add up
// to the position's.
TEST(Perft, SplitGivesEachMovesCountAndTheirSum) {
    SetUpSearch(KIWIPETE);
    splitSeen.clear();
    // The total must match the depth 3 entry for Kiwipete in the table above, with one callback
    // for each of its 48 legal moves. A move's own count covers the two plies after it.
    EXPECT_EQ(PerftSplit(3, SeeSplit), 97862u);
    ASSERT_EQ(splitSeen.size(), 48u);
    // Two of the published counts below Kiwipete's moves.
    EXPECT_NE(std::find(splitSeen.begin(), splitSeen.end(), std::pair<std::string, uint64_t>{"a2a3", 2186}),
              splitSeen.end());
    EXPECT_NE(std::find(splitSeen.begin(), splitSeen.end(), std::pair<std::string, uint64_t>{"d5d6", 1991}),
              splitSeen.end());
    uint64_t sum = 0;
    for (const auto& [move, leaves] : splitSeen) sum += leaves;
    EXPECT_EQ(sum, 97862u);
    SetUpSearch(START_POSITION);
    splitSeen.clear();
    EXPECT_EQ(PerftSplit(1, SeeSplit), 20u);
    // At depth 1 each move is itself a leaf.
    for (const auto& [move, leaves] : splitSeen) EXPECT_EQ(leaves, 1u) << move;
}

TEST(Perft, NoLegalMoveGivesZeroAtAnyDepth) {
    // A line that ends before the full depth adds nothing, so mate and stalemate both give 0 here.
    // At depth 0 no move is asked for, and the position itself is the one leaf.
    for (int depth = 1; depth <= 3; ++depth) {
        SetUpSearch("r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4");  // mate
        EXPECT_EQ(Perft(depth), 0u);
        SetUpSearch("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");  // stalemate
        EXPECT_EQ(Perft(depth), 0u);
    }
    SetUpSearch(START_POSITION);
    EXPECT_EQ(Perft(0), 1u);
}

// A game history whose entries carry the given keys.
void SetHistory(const std::vector<uint32_t>& keys) {
    // All entries are wiped first, so that keys from an earlier test cannot lie beyond the new
    // end. The keys must fit into GameHistory, as the index is not checked.
    for (Move& entry : GameHistory) entry = Move{};
    for (size_t index = 0; index < keys.size(); ++index) GameHistory[index].keyAfter = keys[index];
    // This is a count, so the current position's entry is at nGameMove - 1.
    nGameMove = static_cast<int>(keys.size());
}

struct RepetitionCase {
    std::vector<uint32_t> history;  // the last entry is the current position
    int expected;
    const char* why;
};

class Repetition : public ::testing::TestWithParam<RepetitionCase> {};

TEST_P(Repetition, ThirdOccurrence) {
    const RepetitionCase& c = GetParam();
    SetHistory(c.history);
    EXPECT_EQ(IsThirdRepetition(c.history.back()), c.expected) << c.why;
}

// In the first case the 7s lie three plies apart, so a walk that looked only at every second entry
// would miss one. In the third there are three 7s, but the 0 stops the walk back after two.
INSTANTIATE_TEST_SUITE_P(
    Table, Repetition,
    ::testing::Values(RepetitionCase{{7, 2, 3, 7, 2, 3, 7}, 1, "third occurrence"},
                      RepetitionCase{{2, 3, 7, 2, 3, 7}, 0, "second occurrence only"},
                      RepetitionCase{{7, 0, 7, 2, 7}, 0, "a cleared entry ends the walk"},
                      RepetitionCase{{7}, 0, "a single move"}),
    NamedBy<&RepetitionCase::why>());

TEST(Repetition, StartPositionCountsFromItsSecondAppearance) {
    // Knights out and back: the start position recurs after plies 4 and 8, a
    // third occurrence with the game's start, which is not in the history;
    // the position after ply 1 recurs after plies 5 and 9, all three recorded.
    Position position;
    LoadPosition(START_POSITION, position);
    const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6",
                           "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
    nGameMove = 0;
    int side = WHITE;
    std::vector<int> draws;
    for (const char* text : moves) {
        MoveList list;
        GenerateMoves(position, side, 0, list);
        const Move* found = FindMove(list, text);
        ASSERT_NE(found, nullptr) << text;
        // A copy, because the list ends with this pass of the loop and keyAfter is still to be
        // filled.
        Move move = *found;
        MakeMove(move, position);
        side ^= COLOUR_MASK;
        // The key needs both the move made and the side flipped. The entry is then recorded before
        // the question is asked, because the current position's own entry counts as one of the
        // three.
        move.keyAfter = ComputeKey(position, side);
        GameHistory[nGameMove++] = move;
        draws.push_back(IsThirdRepetition(move.keyAfter));
    }
    // Ply 8 still gives 0, as only two of the start position's three occurrences are recorded. Ply
    // 9 gives the first 1, with plies 1, 5 and 9 equal, and ply 12 records the start position for
    // the third time.
    EXPECT_EQ(draws, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
}

struct SinceZeroingCase {
    std::vector<uint32_t> history;  // the last entry is the current position
    int fifty;                      // the current position's fifty-move counter
    uint32_t startKey;              // the key of the position before the history
    int expected;
    const char* why;
};

class SinceZeroing : public ::testing::TestWithParam<SinceZeroingCase> {};

TEST_P(SinceZeroing, FindsAnyTwoEqualPositions) {
    const SinceZeroingCase& c = GetParam();
    SetHistory(c.history);
    // nFifty() gives a reference into gamePosition; the value stored here limits how many plies
    // back the search may go.
    gamePosition.nFifty() = static_cast<uint8_t>(c.fifty);
    initialKey = c.startKey;
    EXPECT_EQ(HasRepeatedSinceZeroing(), c.expected) << c.why;
}

// In the history 1, 2, 3, 1 the equal keys are three plies apart: a counter of 3 reaches the
// first, a counter of 2 does not. In 5, 6 a counter of 5 leads past the start of the history,
// where startKey supplies the second 6. With a counter of 0 the matching startKey is out of reach.
INSTANTIATE_TEST_SUITE_P(
    Table, SinceZeroing,
    ::testing::Values(SinceZeroingCase{{1, 2, 3, 1}, 3, 9, 1, "the current position occurred before"},
                      SinceZeroingCase{{1, 2, 1, 3}, 3, 9, 1, "an earlier position occurred twice"},
                      SinceZeroingCase{{1, 2, 3, 1}, 2, 9, 0, "the first occurrence came before the last capture"},
                      SinceZeroingCase{{5, 6}, 5, 6, 1, "the starting position counts"},
                      SinceZeroingCase{{2, 3}, 0, 3, 0, "right after a capture"}),
    NamedBy<&SinceZeroingCase::why>());

struct MaterialCase {
    const char* fen;
    int expected;
    const char* why;
};

class InsufficientMaterial : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(InsufficientMaterial, Answer) {
    Position position;
    LoadPosition(GetParam().fen, position);
    EXPECT_EQ(IsInsufficientMaterial(position), GetParam().expected) << GetParam().fen;
}

// A single knight or bishop gives 1, whoever owns it. Two minor pieces give 0, even two knights on
// one side, since mate is still possible there if the opponent helps.
INSTANTIATE_TEST_SUITE_P(Table, InsufficientMaterial,
                         ::testing::Values(MaterialCase{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1, "bare kings"},
                                           MaterialCase{"4k3/8/8/8/8/8/8/3BK3 w - - 0 1", 1, "one bishop"},
                                           MaterialCase{"4k3/8/8/8/8/8/8/3nK3 w - - 0 1", 1, "one knight"},
                                           MaterialCase{"4k3/8/8/8/8/8/8/2NNK3 w - - 0 1", 0, "two knights"},
                                           MaterialCase{"4kb2/8/8/8/8/8/8/3BK3 w - - 0 1", 0, "a bishop each"},
                                           MaterialCase{"4k3/8/8/8/8/8/8/3PK3 w - - 0 1", 0, "a pawn"},
                                           MaterialCase{"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", 0, "a rook"},
                                           MaterialCase{"4k3/8/8/8/8/8/8/3qK3 w - - 0 1", 0, "a queen"}),
                         NamedBy<&MaterialCase::why>());

}  // namespace
