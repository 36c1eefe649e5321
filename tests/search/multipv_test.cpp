// The merging of a search's lines from one iteration into the next: this
// iteration's lines, then the last iteration's lines whose first move an
// interrupted iteration did not reach, best first.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "search/multipv.h"

namespace {

// A line as moves from the start position ("e2e4 e7e5"), with its score.
struct ScoredLine {
    std::string moves;
    int score;
};

// The legal move of side written as text; fails the test when there is none.
Move LegalMove(Position& position, int side, const std::string& text) {
    MoveList list;
    const int count = GenerateMoves(position, side, 0, list);
    for (int i = 0; i < count; ++i) {
        char buffer[MOVE_TEXT_SIZE];
        if (text == MoveToText(list.moves[i], buffer, 0)) return list.moves[i];
    }
    ADD_FAILURE() << text << " is not legal here";
    return Move{};
}

PvLine LineFromStart(const std::string& text) {
    Position position;
    EXPECT_EQ(SetUpPosition(START_FEN, position), 0);
    PvLine line{};
    int side = WHITE;
    std::istringstream words(text);
    for (std::string word; words >> word; side = OtherColour(side)) {
        Move move = LegalMove(position, side, word);
        MakeMove(move, position);
        line.moves[line.count++] = move;
    }
    return line;
}

std::string TextOf(const PvLine& line) {
    std::string text;
    for (int i = 0; i < line.count; ++i) {
        char buffer[MOVE_TEXT_SIZE];
        if (i > 0) text += ' ';
        text += MoveToText(line.moves[i], buffer, 0);
    }
    return text;
}

void Fill(LineSet& set, const std::vector<ScoredLine>& lines) {
    set.count = 0;
    for (const ScoredLine& line : lines) AddLine(set, LineFromStart(line.moves), line.score);
}

std::vector<ScoredLine> Contents(const LineSet& set) {
    std::vector<ScoredLine> lines;
    for (int i = 0; i < set.count; ++i) lines.push_back({TextOf(set.lines[i]), set.scores[i]});
    return lines;
}

struct MergeCase {
    const char* name;
    std::vector<ScoredLine> found;  // this iteration's lines, in the order searched
    std::vector<ScoredLine> last;   // the last iteration's, best first
    int wanted;
    std::vector<ScoredLine> merged;
};

const MergeCase MERGE_CASES[] = {
    {"FinishedIterationReplacesTheLastOneBestFirst",
     {{"e2e4 e7e5", 20}, {"d2d4 d7d5", 30}, {"g1f3 g8f6", 10}},
     {{"d2d4 g8f6", 25}, {"e2e4 c7c5", 15}, {"c2c4", 5}},
     3,
     {{"d2d4 d7d5", 30}, {"e2e4 e7e5", 20}, {"g1f3 g8f6", 10}}},
    {"InterruptedAfterOneOfThreeKeepsTheOthers",
     {{"e2e4 e7e5", 35}},
     {{"e2e4 c7c5", 30}, {"d2d4 d7d5", 20}, {"g1f3 g8f6", 10}},
     3,
     {{"e2e4 e7e5", 35}, {"d2d4 d7d5", 20}, {"g1f3 g8f6", 10}}},
    {"LineSearchedAgainIsNotRepeated",
     {{"d2d4 g8f6", 40}},
     {{"e2e4 e7e5", 30}, {"d2d4 d7d5", 20}, {"g1f3 g8f6", 10}},
     3,
     {{"d2d4 g8f6", 40}, {"e2e4 e7e5", 30}, {"g1f3 g8f6", 10}}},
    {"NewLineThatFellTakesItsPlaceAmongTheOld",
     {{"e2e4 e7e5", 5}},
     {{"e2e4 c7c5", 30}, {"d2d4 d7d5", 20}, {"g1f3 g8f6", 10}},
     3,
     {{"d2d4 d7d5", 20}, {"g1f3 g8f6", 10}, {"e2e4 e7e5", 5}}},
    {"InterruptedAfterTwoOfThree",
     {{"e2e4 e7e5", 30}, {"d2d4 d7d5", 25}},
     {{"e2e4 c7c5", 28}, {"g1f3 g8f6", 26}, {"d2d4 g8f6", 20}, {"c2c4", 10}},
     3,
     {{"e2e4 e7e5", 30}, {"g1f3 g8f6", 26}, {"d2d4 d7d5", 25}}},
    {"EqualScoresKeepTheirOrder",
     {{"e2e4", 10}, {"d2d4", 20}, {"g1f3", 10}},
     {{"c2c4", 10}, {"e2e4 e7e5", 10}, {"b1c3", 10}},
     5,
     {{"d2d4", 20}, {"e2e4", 10}, {"g1f3", 10}, {"c2c4", 10}, {"b1c3", 10}}},
    {"MoreThanWantedKeepsTheFirstWanted",
     {{"e2e4", 30}, {"d2d4", 20}},
     {{"g1f3", 25}, {"c2c4", 15}, {"b1c3", 5}},
     3,
     {{"e2e4", 30}, {"g1f3", 25}, {"d2d4", 20}}},
    {"NothingReachedKeepsTheLastLines",
     {},
     {{"e2e4 e7e5", 30}, {"d2d4 d7d5", 20}},
     2,
     {{"e2e4 e7e5", 30}, {"d2d4 d7d5", 20}}},
    {"FirstIterationWithNothingFound", {}, {}, 3, {}},
};

// A failing case shows its name.
void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.name; }

class MergeLinesCase : public ::testing::TestWithParam<MergeCase> {
protected:
    std::unique_ptr<RootLines> lines = std::make_unique<RootLines>();
};

TEST_P(MergeLinesCase, LeavesTheLinesToFollow) {
    const MergeCase& c = GetParam();
    Fill(lines->found, c.found);
    Fill(lines->last, c.last);
    MergeLines(*lines, c.wanted);
    const std::vector<ScoredLine> merged = Contents(lines->last);
    ASSERT_EQ(merged.size(), c.merged.size());
    for (size_t i = 0; i < merged.size(); ++i) {
        EXPECT_EQ(merged[i].moves, c.merged[i].moves) << "line " << i;
        EXPECT_EQ(merged[i].score, c.merged[i].score) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeLinesCase, ::testing::ValuesIn(MERGE_CASES),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Line number k: a first move of its own (the root of these lines never
// has MAX_LINES moves, so they are numbered rather than generated) and the
// score -k, so that best first is by number.
PvLine NumberedLine(int k) {
    PvLine line{};
    line.count = 1;
    line.moves[0].from = static_cast<uint8_t>(k & 0xFF);
    line.moves[0].to = static_cast<uint8_t>(k >> 8);
    return line;
}

// Full sets on both sides, half of this iteration's first moves among the
// last iteration's: the merge stops at MAX_LINES lines, this iteration's
// first, then the last iteration's it did not reach.
TEST(MergeLines, FullSetsStopAtTheWantedCount) {
    constexpr int FOUND = 100;
    constexpr int OVERLAP = 50;
    auto lines = std::make_unique<RootLines>();
    for (int k = 0; k < FOUND; ++k) AddLine(lines->found, NumberedLine(k), -k);
    for (int k = FOUND - OVERLAP; k < FOUND - OVERLAP + MAX_LINES; ++k) AddLine(lines->last, NumberedLine(k), -k);
    MergeLines(*lines, MAX_LINES);
    ASSERT_EQ(lines->last.count, MAX_LINES);
    for (int i = 0; i < MAX_LINES; ++i) {
        EXPECT_TRUE(SameMove(lines->last.lines[i].moves[0], NumberedLine(i).moves[0])) << "line " << i;
        EXPECT_EQ(lines->last.scores[i], -i) << "line " << i;
    }
}

}  // namespace
