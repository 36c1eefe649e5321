// The transitions of the engine's mode and command as a search starts and
// ends.
#include "driver/engine_state.h"

#include <gtest/gtest.h>

#include "tests/case_names.h"

namespace {

class EngineState : public ::testing::Test {
protected:
    void TearDown() override { GoIdle(); }
};

struct StartCase {
    const char* name;
    int mode;
    int command;
    int modeAfter;
};

class SearchStart : public EngineState, public ::testing::WithParamInterface<StartCase> {};

// The engine thinks unless it analyses, and ponders when asked to; the
// command the search starts with is always none.
TEST_P(SearchStart, SetsTheModeAndClearsTheCommand) {
    const StartCase& c = GetParam();
    nEngineMode = c.mode;
    nEngineCommand = c.command;
    EnterSearchMode();
    EXPECT_EQ(nEngineMode, c.modeAfter);
    EXPECT_EQ(nEngineCommand, COMMAND_NONE);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SearchStart,
    ::testing::Values(StartCase{"IdleThinks", ENGINE_IDLE, COMMAND_NONE, ENGINE_THINKING},
                      StartCase{"AfterItsMoveItPonders", ENGINE_THINKING, COMMAND_PONDER, ENGINE_PONDERING},
                      StartCase{"AnalysisGoesOn", ENGINE_ANALYZING, COMMAND_NONE, ENGINE_ANALYZING},
                      StartCase{"AStopFromBeforeIsForgotten", ENGINE_IDLE, COMMAND_MOVE_NOW, ENGINE_THINKING}),
    NamedBy<&StartCase::name>());

TEST_F(EngineState, ExitAbortsTheAnalysisAndGoesIdle) {
    StartAnalysing();
    LeaveAnalysis();
    EXPECT_EQ(nEngineMode, ENGINE_IDLE);
    EXPECT_EQ(nEngineCommand, COMMAND_ABORT);
    EXPECT_TRUE(SearchStopping());
}

TEST_F(EngineState, AskingToPonderDoesNotStopTheSearch) {
    StartThinking();
    AskToPonder();
    EXPECT_FALSE(SearchStopping());
    MoveNow();
    EXPECT_TRUE(SearchStopping());
}

}  // namespace
