// Several search threads through the real binary: set from xboard ("cores"),
// UCI ("Threads") and Belvane.ini ("threads="), in games, pondering,
// analysis and every way a search stops. The ThreadSanitizer build runs
// these tests (ctest -L threads).
#include <gtest/gtest.h>

#include <algorithm>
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

// The first move of the pv of the last info line before from's first
// "bestmove", and the bestmove's move; "" for one that is missing.
struct PlayedAndShown {
    std::string played;
    std::string shown;
};

PlayedAndShown LastLineAndMove(const std::string& output, size_t from) {
    static const std::regex INFO_PV(R"(info depth \d+ .* pv (\S+))");
    static const std::regex BESTMOVE(R"(bestmove (\S+))");
    PlayedAndShown result;
    const size_t end = output.find("bestmove", from);
    std::smatch match;
    const std::string before = output.substr(from, end == std::string::npos ? std::string::npos : end - from);
    for (auto it = std::sregex_iterator(before.begin(), before.end(), INFO_PV); it != std::sregex_iterator(); ++it) {
        result.shown = (*it)[1];
    }
    const std::string rest = end == std::string::npos ? "" : output.substr(end);
    if (std::regex_search(rest, match, BESTMOVE)) result.played = match[1];
    return result;
}

// The deepest "info depth" after from.
int DeepestInfoDepth(const std::string& output, size_t from) {
    static const std::regex INFO_DEPTH(R"(info depth (\d+))");
    int deepest = 0;
    for (auto it = std::sregex_iterator(output.begin() + static_cast<long>(from), output.end(), INFO_DEPTH);
         it != std::sregex_iterator(); ++it) {
        deepest = std::max(deepest, std::stoi((*it)[1]));
    }
    return deepest;
}

// Four threads: the move played may come from a helper's iteration, deeper
// than the main thread's; the last info line before each bestmove shows the
// line played, and no thread searches past a depth limit.
TEST(ThreadsUci, TheLastInfoLineShowsTheLinePlayed) {
    EngineSession session("logfile=0\n");
    session.Start();
    for (const char* line : {"uci", "setoption name Threads value 4", "setoption name OwnBook value false"}) {
        session.Send(line);
    }
    const char* fens[] = {
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "2kr3r/pp1q1ppp/5n2/1Nb5/2Pp1B2/7Q/P4PPP/1R3RK1 w - - 0 1",
        "6k1/pp3ppp/4p3/2P5/1P3P2/P3K1P1/7P/8 w - - 0 30",
    };
    for (const char* fen : fens) {
        for (const char* go : {"go wtime 3000 btime 3000 winc 30 binc 30", "go movetime 120", "go depth 7"}) {
            const size_t before = session.output().size();
            session.Send(std::string("position fen ") + fen);
            session.Send(go);
            ASSERT_TRUE(session.WaitFor("bestmove", WAIT_SECONDS, before)) << session.output().substr(before);
            const PlayedAndShown moves = LastLineAndMove(session.output(), before);
            EXPECT_EQ(moves.played, moves.shown) << fen << ", " << go << ":\n" << session.output().substr(before);
            if (std::string(go) == "go depth 7") {
                EXPECT_EQ(DeepestInfoDepth(session.output(), before), 7) << fen << session.output().substr(before);
            }
        }
    }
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
