// Strength levels without a search: how each level plays, read from the
// level table, and the line it chooses among the lines a search found.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "driver/strength.h"
#include "search/search.h"
#include "tablebase/syzygy.h"

namespace {

TEST(LevelTable, RowsRunFromTheLowestLevelToTheHighest) {
    const auto rows = LevelRows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.front().elo, STRENGTH_ELO_MIN);
    EXPECT_EQ(rows.back().elo, STRENGTH_ELO_MAX);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].elo, rows[i].elo) << "row " << i;
}

TEST(LevelTable, RowsComeBackExactlyAtTheirElo) {
    for (const LevelPlay& row : LevelRows()) EXPECT_EQ(PlayOfLevel(row.elo), row) << "level " << row.elo;
}

// Halfway between two rows: the geometric mean of their nodes, the
// arithmetic mean of the rest (to the unit).
TEST(LevelTable, LevelsBetweenRowsInterpolate) {
    const auto rows = LevelRows();
    for (size_t i = 1; i < rows.size(); ++i) {
        const LevelPlay& low = rows[i - 1];
        const LevelPlay& high = rows[i];
        const int elo = (low.elo + high.elo) / 2;
        const LevelPlay play = PlayOfLevel(elo);
        auto halfway = [](int a, int b) { return (a + b) / 2.0; };
        EXPECT_EQ(play.elo, elo);
        EXPECT_NEAR(play.nodes, std::sqrt(double(low.nodes) * high.nodes), 1.0) << "level " << elo;
        EXPECT_NEAR(play.lines, halfway(low.lines, high.lines), 0.5) << "level " << elo;
        EXPECT_NEAR(play.noise, halfway(low.noise, high.noise), 0.5) << "level " << elo;
        EXPECT_NEAR(play.blunderPerMille, halfway(low.blunderPerMille, high.blunderPerMille), 0.5) << "level " << elo;
        EXPECT_NEAR(play.blunderWindow, halfway(low.blunderWindow, high.blunderWindow), 0.5) << "level " << elo;
    }
}

TEST(LevelTable, LevelsOutsideTheTablePlayItsEnds) {
    const LevelPlay lowest = PlayOfLevel(STRENGTH_ELO_MIN);
    const LevelPlay highest = PlayOfLevel(STRENGTH_ELO_MAX);
    for (int elo : {INT_MIN, 0, STRENGTH_ELO_MIN - 1}) EXPECT_EQ(PlayOfLevel(elo), lowest) << "level " << elo;
    for (int elo : {STRENGTH_ELO_MAX + 1, 3000, INT_MAX}) EXPECT_EQ(PlayOfLevel(elo), highest) << "level " << elo;
}

constexpr int MOST_TEST_LINES = 8;
constexpr int SEEDS = 1000;

// Choices from the level's generator seeded as the option seeds it.
class LevelChoice : public ::testing::Test {
protected:
    void TearDown() override {
        strengthSeed = savedSeed;
        SeedStrength();
    }

    static void Seed(uint32_t seed) {
        strengthSeed = seed;
        SeedStrength();
    }

    // The line chosen among lines with these scores, best first.
    static int Choose(const std::vector<int>& scores, const LevelPlay& play) {
        static const PvLine lines[MOST_TEST_LINES] = {};
        EXPECT_LE(scores.size(), size_t{MOST_TEST_LINES});
        return ChooseLine({static_cast<int>(scores.size()), lines, scores.data()}, play);
    }

    // The lines that one choice with each seed picks, at every row's level.
    static std::set<int> ChosenOverSeeds(const std::vector<int>& scores) {
        std::set<int> chosen;
        for (const LevelPlay& play : LevelRows()) {
            for (uint32_t seed = 1; seed <= SEEDS; ++seed) {
                Seed(seed);
                chosen.insert(Choose(scores, play));
            }
        }
        return chosen;
    }

    // A run of choices among near-equal lines from seed.
    static std::vector<int> RunFrom(uint32_t seed) {
        const std::vector<int> scores = {0, -5, -10, -15, -20};
        const LevelPlay play = PlayOfLevel(1500);
        Seed(seed);
        std::vector<int> run;
        for (int i = 0; i < 50; ++i) run.push_back(Choose(scores, play));
        return run;
    }

private:
    uint32_t savedSeed = strengthSeed;
};

struct MateCase {
    const char* name;
    std::vector<int> scores;
};

// A failing case shows its name.
void PrintTo(const MateCase& c, std::ostream* out) { *out << c.name; }

class MateChoice : public LevelChoice, public ::testing::WithParamInterface<MateCase> {};

TEST_P(MateChoice, PlaysTheFirstLine) {
    EXPECT_EQ(ChosenOverSeeds(GetParam().scores), std::set<int>{0});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MateChoice,
    ::testing::Values(
        MateCase{"MatingBeforeSlowerMatesAndQuietLines", {MATE_SCORE - 3, MATE_SCORE - 7, 40, 30}},
        // A table win scores just short of the mates, within ABSURD_LOSS.
        MateCase{"MatingBeforeATableWin", {MATE_SCORE - 5, SYZYGY_WIN_SCORE - 3, SYZYGY_WIN_SCORE - 9}},
        MateCase{"MatedResistingLongest", {-(MATE_SCORE - 12), -(MATE_SCORE - 8), -(MATE_SCORE - 4)}},
        // Within ABSURD_LOSS of the best, but a mate all the same.
        MateCase{"MatedLineCloseBelowALosingBest", {-MATE_BOUND + 50, -(MATE_SCORE - 20)}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// At the weakest levels a line exactly ABSURD_LOSS below the best is
// played now and then; one centipawn lower, never.
TEST_F(LevelChoice, NeverPlaysALineMoreThanTheAbsurdLossBelowTheBest) {
    const std::set<int> chosen = ChosenOverSeeds({0, -ABSURD_LOSS, -ABSURD_LOSS - 1, -1000});
    EXPECT_EQ(chosen, (std::set<int>{0, 1}));
}

TEST_F(LevelChoice, SingleLineIsAlwaysPlayed) {
    for (int score : {0, -ABSURD_LOSS - 1, MATE_SCORE - 1, -(MATE_SCORE - 2)}) {
        EXPECT_EQ(ChosenOverSeeds({score}), std::set<int>{0}) << "score " << score;
    }
}

TEST_F(LevelChoice, SameSeedRepeatsTheChoices) {
    const std::vector<int> run = RunFrom(7);
    EXPECT_EQ(RunFrom(7), run);
    EXPECT_GT(std::set<int>(run.begin(), run.end()).size(), 1u) << "the choices vary within a run";
    EXPECT_NE(RunFrom(8), run) << "another seed, another run";
}

}  // namespace
