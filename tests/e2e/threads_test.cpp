// Several search threads through the real binary: set from xboard ("cores"),
// UCI ("Threads") and Belvane.ini ("threads="), in games, pondering,
// analysis and every way a search stops. The ThreadSanitizer build runs
// these tests (ctest -L threads).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/engine_session.h"

namespace {

// Every wait is generous: the ThreadSanitizer build runs these tests many
// times slower, and a wait that succeeds ends at once anyway.
constexpr double WAIT_SECONDS = 90;

const std::regex MOVE_LINE(R"(\nmove [a-h][1-8][a-h][1-8][QRBN]?\n)");

struct CountCase {
    const char* argument;
    const char* reply;  // "" when the count is taken
};

class ThreadsCores : public ::testing::TestWithParam<CountCase> {};

TEST_P(ThreadsCores, TakesACountTheMachineAllowsAndRefusesTheRest) {
    const std::string line = std::string("cores ") + GetParam().argument;
    const std::string output = RunSession("logfile=0\n", {"xboard", line});
    const std::string expected = GetParam().reply[0] == 0 ? "" : std::string(GetParam().reply) + line + "\n";
    EXPECT_EQ(output.substr(output.find("> ") + 2), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ThreadsCores,
    ::testing::Values(CountCase{"2", ""}, CountCase{"256", ""},
                      CountCase{"0", "Error (cores needs a number of threads the machine allows): "},
                      CountCase{"100000", "Error (cores needs a number of threads the machine allows): "},
                      CountCase{"two", "Error (cores needs a number of threads the machine allows): "},
                      CountCase{"", "Error (cores needs a number of threads the machine allows): "}),
    [](const auto& testInfo) {
        const std::string argument = testInfo.param.argument;
        return argument.empty() ? std::string("missing") : "arg_" + argument;
    });

// A game on a short clock with pondering: the engine's moves, ponder hits
// and misses, "?" and "new" all meet two helper threads at work.
TEST(ThreadsGame, PlaysPondersAndStopsWithHelpers) {
    EngineSession session("logfile=0\nthreads=3\n");
    session.Start();
    for (const char* line : {"xboard", "protover 2", "new", "hard", "level 0 1 0", "time 400", "go"}) {
        session.Send(line);
    }
    ASSERT_TRUE(session.WaitFor("\nmove ", WAIT_SECONDS)) << session.output();
    session.Send("e7e5");
    ASSERT_TRUE(std::regex_search(session.output(), MOVE_LINE));
    session.Send("force");
    session.Send("new");
    session.Send("analyze");
    ASSERT_TRUE(session.WaitFor("\n 6 ", WAIT_SECONDS, session.output().size()));
    session.Send("e2e4");
    session.Send("exit");
    session.Send("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    session.Send("level 0 1 0");
    session.Send("time 300");
    const size_t before = session.output().size();
    session.Send("go");
    session.Send("?");
    ASSERT_TRUE(session.WaitFor("\nmove ", WAIT_SECONDS, before)) << session.output().substr(before);
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(WAIT_SECONDS), 0);
}

TEST(ThreadsUci, SearchesWithHelpersAndStopsOnCommand) {
    EngineSession session("logfile=0\n");
    session.Start();
    for (const char* line : {"uci", "setoption name Threads value 2", "position startpos moves e2e4", "go depth 8"}) {
        session.Send(line);
    }
    ASSERT_TRUE(session.WaitFor("bestmove", WAIT_SECONDS)) << session.output();
    const size_t before = session.output().size();
    for (const char* line : {"setoption name MultiPV value 2", "go infinite"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("multipv 2", WAIT_SECONDS, before));
    session.Send("stop");
    ASSERT_TRUE(session.WaitFor("bestmove", WAIT_SECONDS, before));
    const size_t ponder = session.output().size();
    for (const char* line : {"go ponder wtime 2000 btime 2000", "isready"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("readyok", WAIT_SECONDS, ponder));
    session.Send("ponderhit");
    ASSERT_TRUE(session.WaitFor("bestmove", WAIT_SECONDS, ponder));
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(WAIT_SECONDS), 0);
}

TEST(ThreadsSettings, ACountTheMachineDoesNotAllowKeepsOne) {
    EngineSession session("logfile=1\nthreads=0\n");
    session.Start();
    for (const char* line : {"uci", "quit"}) session.Send(line);
    ASSERT_EQ(session.WaitForExit(WAIT_SECONDS), 0);
    EXPECT_NE(session.output().find("option name Threads type spin default 1 "), std::string::npos);
    EXPECT_NE(session.LogText().find("threads=0 is not 1 to "), std::string::npos) << session.LogText();
}

}  // namespace
