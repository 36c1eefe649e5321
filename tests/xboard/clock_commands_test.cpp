// The time budget of "level" and "time", and the search's time test.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "driver/clock.h"
#include "driver/engine_state.h"
#include "xboard/clock_commands.h"
#include "xboard/input.h"
#include "platform/platform.h"
#include "search/search.h"
#include "tests/case_names.h"

namespace {

void Command(const char* line) { std::snprintf(inputLine, sizeof inputLine, "%s\n", line); }

struct BudgetCase {
    const char* level;
    const char* time;
    int gameMove;
    int thinkTime;
    int pollMask;
};

class Budget : public ::testing::TestWithParam<BudgetCase> {};

// A case's name from its commands and move: level_0_5_minus3000000_time_6000_move_0.
std::string BudgetName(const ::testing::TestParamInfo<BudgetCase>& info) {
    const BudgetCase& c = info.param;
    std::string text;
    for (const char letter : std::string(c.level) + " " + c.time) {
        text += letter == '-' ? " minus" : std::string(1, letter);
    }
    return CaseName(text + " move " + std::to_string(c.gameMove));
}

TEST_P(Budget, FollowsTheClock) {
    const BudgetCase& c = GetParam();
    Command(c.level);
    HandleLevel();
    nGameMove = c.gameMove;
    Command(c.time);
    HandleTime();
    EXPECT_EQ(nThinkTime, c.thinkTime);
    EXPECT_EQ(nPollMask, c.pollMask);
    nGameMove = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Budget,
    ::testing::Values(BudgetCase{"level 40 5 0", "time 30000", 0, 7450, 0x1FFF},
                      BudgetCase{"level 40 5 0", "time 30000", 79, 7450, 0x1FFF},
                      BudgetCase{"level 40 5 0", "time 30000", 20, 298000 / 30, 0x1FFF},
                      BudgetCase{"level 0 2 12", "time 12000", 0, 12766, 0x2FFF},
                      BudgetCase{"level 0 5 0", "time 6000", 0, 966, 0x1FF},
                      BudgetCase{"level 0 5 0", "time -40", 0, 0, 0x1FF},
                      BudgetCase{"level 0 60 0", "time 800000", 0, 199950, 0x7FFF},
                      BudgetCase{"level 0 5:30 0", "time 200000", 0, 49950, 0x4FFF},
                      BudgetCase{"level 0 5 0", "time 17000", 0, 4200, 0xFFF},
                      BudgetCase{"level 0 5 0", "time 10000", 0, 1633, 0x7FF},
                      // Increments in decimal seconds, as xboard sends them.
                      BudgetCase{"level 0 0:10 0.1", "time 1000", 0, 133 + 90, 0x1FF},
                      BudgetCase{"level 0 0:10.5 1.5", "time 1050", 0, 141 + 1350, 0x7FF},
                      // From ten seconds down the reserve is 50 ms and a fifth of
                      // the clock, at most 2000 ms: a short clock still leaves a
                      // budget.
                      BudgetCase{"level 0 0:10 0", "time 975", 0, 7750 / 60, 0x1FF},
                      BudgetCase{"level 0 0:05 0", "time 500", 0, 3950 / 60, 0x1FF},
                      BudgetCase{"level 0 5 0", "time 150", 0, 1150 / 60, 0x1FF},
                      BudgetCase{"level 0 0:01 0", "time 100", 0, 750 / 60, 0x1FF},
                      BudgetCase{"level 0 0:02 0.02", "time 200", 0, 1550 / 60 + 18, 0x1FF},
                      // The budget never passes what the clock holds, however
                      // large the increment.
                      BudgetCase{"level 0 0:00.5 1", "time 50", 0, 350, 0x1FF},
                      // Clocks and increments beyond the int range of milliseconds
                      // saturate instead of wrapping round to nothing.
                      BudgetCase{"level 0 5 0", "time 300000000", 0, INT_MAX / 40, 0x7FFF},
                      BudgetCase{"level 0 5 3000000", "time 6000", 0, 58000, 0x4FFF},
                      BudgetCase{"level 0 5 -3000000", "time 6000", 0, INT_MIN + 966, 0x1FF},
                      BudgetCase{"level -2147483648 5", "time 6000", 3, 0, 0x1FF}),
    BudgetName);

TEST(Level, IncrementIsNinetyPercentInMillisecondsAndAMissingOneIsNone) {
    Command("level 40 5 12");
    HandleLevel();
    EXPECT_EQ(nFischerInc, 10800);
    EXPECT_EQ(nLevelMoves, 40);
    Command("level 30 5");
    HandleLevel();
    EXPECT_EQ(nFischerInc, 0);
    EXPECT_EQ(nLevelMoves, 30);
    Command("level");
    HandleLevel();
    EXPECT_EQ(nLevelMoves, 30);
    nLevelMoves = 0;
}

TEST(Level, IncrementsInDecimalSecondsGiveNinetyPercentInMilliseconds) {
    const struct {
        const char* level;
        int increment;
    } cases[] = {{"level 0 0:10 0.1", 90}, {"level 0 1 2.5", 2250}, {"level 0 1 0:03", 2700}, {"level 40 5 x", 0}};
    for (const auto& c : cases) {
        Command(c.level);
        HandleLevel();
        EXPECT_EQ(nFischerInc, c.increment) << c.level;
    }
    nFischerInc = 0;
    nLevelMoves = 0;
}

// "st" sets a time a move, a little below the limit, which "time" does not
// change and the next "level" ends; a bad argument changes nothing.
TEST(MoveTime, ReplacesTheLevelUntilTheNextLevel) {
    struct {
        const char* st;
        int taken;
        int thinkTime;
    } cases[] = {{"st 30", 1, 30000 - 50}, {"st 0.5", 1, 500 - 31}, {"st 0:02", 1, 2000 - 50}, {"st 0.01", 1, 10},
                 {"st 0", 1, 60000 - 50}, {"st", 0, 0},           {"st -3", 0, 0},         {"st 1x", 0, 0},
                 {"st ten", 0, 0}};
    for (const auto& c : cases) {
        Command("level 0 5 0");
        HandleLevel();
        Command(c.st);
        EXPECT_EQ(HandleMoveTime(), c.taken) << c.st;
        Command("time 6000");
        HandleTime();
        EXPECT_EQ(nThinkTime, c.taken ? c.thinkTime : 966) << c.st;
    }
    Command("level 0 5 0");
    HandleLevel();
    EXPECT_EQ(searchLimits.moveTime, 0);
}

// Under "st" each "time" gives the move's own clock, and the move ends
// within both: Cute Chess sends "st 0" (whole seconds) and "time 20" for a
// fifth of a second a move.
TEST(MoveTime, EndsWithinTheMovesClock) {
    const struct {
        const char* st;
        const char* time;
        int thinkTime;
    } cases[] = {{"st 0", "time 20", 200 - 200 / 16}, {"st 1", "time 150", 1000 - 50},
                 {"st 30", "time 1000", 10000 - 50}, {"st 30", "time 3000", 30000 - 50},
                 {"st 0", "time 0", 1}};
    for (const auto& c : cases) {
        Command(c.st);
        ASSERT_EQ(HandleMoveTime(), 1) << c.st;
        Command(c.time);
        HandleTime();
        EXPECT_EQ(nThinkTime, c.thinkTime) << c.st << ", " << c.time;
        EXPECT_EQ(searchLimits.moveTime, c.thinkTime) << c.st << ", " << c.time;
    }
    Command("level 0 5 0");
    HandleLevel();
}

TEST(DepthLimit, TakesAWholeDepthOfOneOrMore) {
    for (const char* bad : {"sd", "sd 0", "sd -1", "sd 2.5", "sd x", "sd 99999999999"}) {
        searchLimits.depth = 7;
        Command(bad);
        EXPECT_EQ(HandleDepthLimit(), 0) << bad;
        EXPECT_EQ(searchLimits.depth, 7) << bad;
    }
    Command("sd 12");
    EXPECT_EQ(HandleDepthLimit(), 1);
    EXPECT_EQ(searchLimits.depth, 12);
    searchLimits.depth = 0;
}

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        nEngineMode = ENGINE_THINKING;
        nThinkTime = 1000;
        nTimeLeft = 100000;
        nFischerInc = 0;
        nPonderElapsed = 0;
        clockSeen = 1;
        MainThread().rootFailedLow = 0;
        MainThread().rootFailedHigh = 0;
        MainThread().previousLine.count = 1;
    }
    void TearDown() override { nEngineMode = ENGINE_IDLE; }

    int At(uint32_t elapsedMs, int current, int previous) {
        nSearchStart = TickCount() - elapsedMs;
        MainThread().iterationScore = current;
        MainThread().previousScore = previous;
        return TimeLeftToThink();
    }
};

TEST_F(TimeTest, BudgetAndHardLimit) {
    EXPECT_EQ(At(500, 0, 0), 1);
    EXPECT_EQ(At(1100, 0, 0), 0);
    nThinkTime = 100000;
    EXPECT_EQ(At(50500, 0, 0), 0);  // past half of the remaining clock
}

// However large the increment, a search on a short clock stops by four
// fifths of it, even while its root fails low (which runs on past the
// budget): the increment comes only after the move.
TEST_F(TimeTest, ShortClocksAreNeverOverrun) {
    MainThread().rootFailedLow = 1;
    const struct {
        const char* name;
        const char* level;  // xboard's "level" and "time"; null: UCI's clock below
        const char* time;
        int clockMs;
        int incrementMs;
    } cases[] = {
        {"xboard, a tenth of a second and a second's increment", "level 0 0:00.5 1", "time 10", 100, 0},
        {"xboard, half a second", "level 0 0:02 0.02", "time 50", 500, 0},
        {"UCI, a tenth of a second and five seconds' increment", nullptr, nullptr, 100, 5000},
        {"UCI, a second and no increment", nullptr, nullptr, 1000, 0},
    };
    for (const auto& c : cases) {
        if (c.level != nullptr) {
            Command(c.level);
            HandleLevel();
            Command(c.time);
            HandleTime();
        } else {
            SetClockFromGo(GoClock{true, c.clockMs, c.incrementMs, 0, 0});
        }
        EXPECT_LT(nThinkTime, c.clockMs) << c.name;
        EXPECT_EQ(At(c.clockMs * 4 / 5 + 1, 0, 0), 0) << c.name;
    }
    nFischerInc = 0;
}

// Before the first clock, the budget holds and the clock's hard limit does not.
TEST_F(TimeTest, WithoutAClockOnlyTheBudgetHolds) {
    clockSeen = 0;
    nTimeLeft = 0;
    EXPECT_EQ(At(500, 0, 0), 1);
    EXPECT_EQ(At(1100, 0, 0), 0);
}

TEST_F(TimeTest, PonderingAndAnalysisNeverStop) {
    for (int mode : {ENGINE_PONDERING, ENGINE_ANALYZING}) {
        nEngineMode = mode;
        EXPECT_EQ(At(90000, 0, 0), 1);
    }
}

TEST_F(TimeTest, FailingRootMayResolve) {
    MainThread().rootFailedHigh = 1;
    EXPECT_EQ(At(1500, 0, 0), 1);
}

TEST_F(TimeTest, NoScoredMoveYetWaitsOnlyWithoutAKnownMove) {
    EXPECT_EQ(At(1500, SCORE_NONE, 10), 0);
    MainThread().previousLine.count = 0;
    EXPECT_EQ(At(1500, SCORE_NONE, 10), 1);
}

struct DropCase {
    int current;
    int previous;
    uint32_t limit;  // 0: stops as soon as the budget is spent
    uint32_t stoppedAt;
};

TEST_F(TimeTest, FallingScoresExtendTheBudget) {
    const DropCase cases[] = {
        {20, 60, 2000, 2001},      // drop 40, score <= 100: twice the budget
        {60, 50, 0, 1001},         // not falling
        {250, 400, 0, 1001},       // above 200
        {45, 50, 0, 1001},         // drop 5
        {160, 200, 0, 1001},       // 150 or more with a drop of 40
        {40, 60, 1500, 1501},      // drop 20, score <= 50: one and a half
        {60, 80, 0, 1001},         // drop 20, score above 50
        {120, 160, 1500, 1501},    // drop 40, score above 100
        {0, 80, 4000, 4001},       // drop 80, score <= 100
        {110, 190, 2000, 2001},    // drop 80, score above 100
        {0, 200, 49000, 50001},    // drop 200, score <= 100: half the clock
        {150, SCORE_NONE, 4000, 4001},  // no previous score: every drop is above 100
    };
    for (const DropCase& c : cases) {
        // A margin below the limit keeps the test independent of the clock's progress.
        if (c.limit > 0) {
            EXPECT_EQ(At(c.limit - 100, c.current, c.previous), 1) << c.current << " " << c.previous;
        }
        EXPECT_EQ(At(c.stoppedAt, c.current, c.previous), 0) << c.current << " " << c.previous;
    }
}

TEST_F(TimeTest, MoveTimeIsAHardLimitWithoutRunningOn) {
    searchLimits.moveTime = 1000;
    MainThread().rootFailedLow = 1;  // would run on under "level"
    EXPECT_EQ(At(900, 20, 200), 1);
    EXPECT_EQ(At(1001, 20, 200), 0);
    nTimeLeft = 0;  // the clock does not count
    EXPECT_EQ(At(900, 0, 0), 1);
    nEngineMode = ENGINE_PONDERING;
    EXPECT_EQ(At(5000, 0, 0), 1);
    searchLimits.moveTime = 0;
}

TEST_F(TimeTest, PonderHitCountsFromTheHit) {
    nSearchStart = TickCount() - 5000;
    nPonderElapsed = 4500;
    MainThread().iterationScore = 0;
    MainThread().previousScore = 0;
    EXPECT_EQ(TimeLeftToThink(), 1);
}

}  // namespace
