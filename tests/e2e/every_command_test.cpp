// Every input line handled once, in the order it arrived, through the real
// binary: lines that wait for a search in a queue, floods of lines behind a
// "stop", bad "go" and "position" input, pings while thinking, and helper
// threads that stop with the main thread and go on after a second "analyze".
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/engine_session.h"
#include "tests/e2e/legal_moves.h"

namespace {

constexpr char NO_LOG[] = "logfile=0\n";
constexpr double WAIT_SECONDS = 20;

// A case of a table shows its name in test listings.
template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The moves of every "bestmove" line, in order.
std::vector<std::string> BestMoves(const std::string& output) {
    std::vector<std::string> moves;
    for (const std::string& rest : LinesAfter(output, "bestmove ")) moves.push_back(rest.substr(0, rest.find(' ')));
    return moves;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// The CPU seconds the engine's threads other than its main one have used
// (utime and stime of /proc/PID/task/TID/stat).
double HelperCpuSeconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr) return 0;
    long long ticks = 0;
    while (const dirent* entry = readdir(folder)) {
        const std::string tid = entry->d_name;
        if (tid == "." || tid == ".." || tid == std::to_string(pid)) continue;
        std::ifstream stat(tasks + "/" + tid + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t name = text.rfind(')');
        if (name == std::string::npos) continue;
        std::istringstream fields(text.substr(name + 2));
        std::string field;
        // After the name: state is field 3; utime and stime are fields 14 and 15.
        for (int number = 3; number <= 13; ++number) fields >> field;
        long long user = 0, system = 0;
        fields >> user >> system;
        ticks += user + system;
    }
    closedir(folder);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What the helpers burn over seconds.
double HelperCpuOver(pid_t pid, double seconds) {
    const double before = HelperCpuSeconds(pid);
    Pause(seconds);
    return HelperCpuSeconds(pid) - before;
}

class EveryCommand : public ::testing::Test {
protected:
    void SetUp() override { session.Start(); }
    void Send(const std::string& line) { session.Send(line); }
    bool WaitFor(const std::string& text, double seconds = WAIT_SECONDS) { return session.WaitFor(text, seconds); }
    // Waits for the count-th "bestmove" line, whole.
    bool WaitForBestMoves(size_t count, double seconds = WAIT_SECONDS) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (BestMoves(session.output()).size() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            session.WaitFor("\n", 0.05, session.output().size());
        }
        return true;
    }
    int Quit() {
        Send("quit");
        return session.WaitForExit(WAIT_SECONDS);
    }

    EngineSession session{NO_LOG};
};

TEST_F(EveryCommand, ARepeatedSearchMoveIsListedOnce) {
    std::string go = "go depth 4 searchmoves";
    for (int i = 0; i < 1000; ++i) go += " a2a3";
    for (const std::string& line : {std::string("uci"), std::string("position startpos"), go}) Send(line);
    ASSERT_TRUE(WaitForBestMoves(1)) << session.output();
    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(BestMoves(session.output()), std::vector<std::string>{"a2a3"}) << session.output();
}

// A "go" deferred behind a search starts a search of its own; the lines
// that arrive during it are handled, each once.
TEST_F(EveryCommand, LinesDuringADeferredGoAreHandled) {
    for (const char* line : {"uci", "go infinite"}) Send(line);
    Pause(0.3);
    Send("go infinite");
    Pause(0.3);
    Send("go depth 3");
    Pause(2);
    Send("isready");
    ASSERT_TRUE(WaitFor("readyok\n")) << session.output();
    const std::string& output = session.output();
    EXPECT_EQ(BestMoves(output).size(), 3u) << output;
    EXPECT_EQ(Count(output, "readyok"), 1) << output;
    EXPECT_LT(output.rfind("\nbestmove "), output.find("readyok")) << output;
    EXPECT_EQ(Quit(), 0);
}

TEST_F(EveryCommand, APositionDuringADeferredGoIsSearched) {
    const char fen[] = "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1";
    for (const char* line : {"uci", "go infinite"}) Send(line);
    Pause(0.3);
    Send("go infinite");
    Pause(0.3);
    Send(std::string("position fen ") + fen);
    Send("go depth 5");
    ASSERT_TRUE(WaitForBestMoves(3)) << session.output();
    const std::vector<std::string> moves = BestMoves(session.output());
    const std::vector<std::string> legal = LegalMoves(fen);
    EXPECT_NE(std::find(legal.begin(), legal.end(), moves[2]), legal.end()) << session.output();
    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(BestMoves(session.output()).size(), 3u) << session.output();
}

// A clock at or below zero, or a "go" that cannot be read, moves at once:
// a bestmove with no "stop".
struct PromptGoCase {
    const char* name;
    const char* position;
    const char* go;
    const char* note;  // the info string, or "" for none
};

class PromptGo : public EveryCommand, public ::testing::WithParamInterface<PromptGoCase> {};

TEST_P(PromptGo, MovesWithoutStop) {
    const PromptGoCase& c = GetParam();
    for (const char* line : {"uci", c.position, c.go}) Send(line);
    EXPECT_TRUE(WaitForBestMoves(1, 10)) << session.output();
    const std::string& output = session.output();
    if (*c.note != '\0') {
        EXPECT_NE(output.find(std::string("info string ") + c.note + "\n"), std::string::npos) << output;
    }
    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(BestMoves(session.output()).size(), 1u) << session.output();
}

constexpr char BLACK_TO_MOVE[] = "position startpos moves e2e4";

INSTANTIATE_TEST_SUITE_P(
    Clocks, PromptGo,
    ::testing::Values(
        PromptGoCase{"bothClocksNegative", "position startpos", "go wtime -5 btime -5", ""},
        PromptGoCase{"leastIntForTheMover", "position startpos", "go wtime -2147483648 btime 1000", ""},
        PromptGoCase{"blackClockNegative", BLACK_TO_MOVE, "go btime -5 wtime 100000", ""},
        PromptGoCase{"blackClockZeroWithIncrement", BLACK_TO_MOVE, "go wtime 100000 btime 0 binc 0", ""},
        PromptGoCase{"depthWithoutValue", "position startpos", "go depth",
                     "go depth: not a number; the move is searched to depth 1"},
        PromptGoCase{"depthNotANumber", "position startpos", "go depth abc",
                     "go depth: not a number; the move is searched to depth 1"},
        PromptGoCase{"wtimeWithoutValue", "position startpos", "go wtime",
                     "go wtime: not a number; the move is searched to depth 1"},
        PromptGoCase{"malformedInfinite", "position startpos", "go infinite nodes x",
                     "go nodes: not a number; the move is searched to depth 1"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(EveryCommand, AStopBeforeDepthOnePlaysASearchMove) {
    for (const char* line : {"uci", "position startpos moves e2e4", "go nodes 1 searchmoves a7a6"}) Send(line);
    ASSERT_TRUE(WaitForBestMoves(1)) << session.output();
    EXPECT_EQ(BestMoves(session.output()), std::vector<std::string>{"a7a6"}) << session.output();
    EXPECT_EQ(Quit(), 0);
}

// "isready" lines and a "stop" written at once during a search: every
// readyok, then the bestmove, however many lines wait.
class IsReadyFlood : public EveryCommand, public ::testing::WithParamInterface<int> {};

TEST_P(IsReadyFlood, IsAnsweredThenTheStop) {
    const int count = GetParam();
    for (const char* line : {"uci", "position startpos", "go infinite"}) Send(line);
    ASSERT_TRUE(WaitFor("info depth 2 ")) << session.output();
    Send(Joined(std::vector<std::string>(count, "isready")) + "\nstop");
    ASSERT_TRUE(WaitForBestMoves(1)) << session.output();
    const std::string& output = session.output();
    EXPECT_EQ(Count(output, "readyok\n"), count);
    EXPECT_LT(output.rfind("readyok\n"), output.find("\nbestmove "));
    EXPECT_EQ(Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, IsReadyFlood, ::testing::Values(200, 2000),
                         [](const auto& testInfo) { return "isready" + std::to_string(testInfo.param); });

// Unreachable positions are refused through both front ends.
struct UnreachableCase {
    const char* name;
    const char* fen;
};

class Unreachable : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(Unreachable, IsRefusedByXboard) {
    const std::string output = RunSession(NO_LOG, {"xboard", std::string("setboard ") + GetParam().fen});
    EXPECT_NE(output.find("tellusererror Illegal position\n"), std::string::npos) << output;
}

TEST_P(Unreachable, IsRefusedByUci) {
    const std::string fen = GetParam().fen;
    const std::string output = RunSession(NO_LOG, {"uci", "position fen " + fen, "go depth 1"});
    EXPECT_NE(output.find("info string illegal position " + fen + ": the position is unchanged\n"), std::string::npos)
        << output;
    // The start position stays, so the move is one of its moves.
    const std::vector<std::string> moves = BestMoves(output);
    ASSERT_EQ(moves.size(), 1u) << output;
    const std::vector<std::string> legal = LegalMoves(START_FEN);
    EXPECT_NE(std::find(legal.begin(), legal.end(), moves[0]), legal.end()) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Positions, Unreachable,
    ::testing::Values(
        UnreachableCase{"twentyFourBlackPieces", "rnbqkbnr/pppppppp/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        UnreachableCase{"sixteenQueensASide", "qqqqkqqq/qqqqqqqq/q7/8/8/Q7/QQQQQQQQ/QQQQKQQQ w - - 0 1"},
        UnreachableCase{"nineBlackPawns", "4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1"},
        UnreachableCase{"aRankOfNine", "4k3/9/8/8/8/8/8/4K3 w - - 0 1"},
        UnreachableCase{"aRankOfSeven", "4k3/7/8/8/8/8/8/4K3 w - - 0 1"},
        UnreachableCase{"aRankPastEight", "4k3/8/8/8/8/8/8/4K2RR w - - 0 1"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// xboard: the lines behind a "ping" while thinking do not wait for the move
// ("?" behind a ping: Ping.WhileThinkingIsAnsweredAfterTheMove).
class BehindPing : public ::testing::Test {
protected:
    void SetUp() override {
        session.Start();
        for (const char* line : {"xboard", "new", "st 20", "go"}) session.Send(line);
        Pause(1);
        session.Send("ping 7");
    }
    EngineSession session{NO_LOG};
};

TEST_F(BehindPing, ForceEndsTheThink) {
    session.Send("force");
    session.Send("ping 8");
    ASSERT_TRUE(session.WaitFor("pong 8\n", 5)) << "force waited: " << session.output();
    const std::string& output = session.output();
    EXPECT_LT(output.find("pong 7\n"), output.find("pong 8\n")) << output;
    EXPECT_EQ(output.find("\nmove "), std::string::npos) << output;
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(5), 0);
}

TEST_F(BehindPing, QuitEndsTheEngine) {
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(5), 0) << "quit waited: " << session.output();
}

// Helper threads stop when the main thread stops iterating at a depth
// limit, and the search then waits for the end command.
struct DepthLimitCase {
    const char* name;
    std::vector<std::string> lines;
    const char* depthReached;
    const char* end;  // the command that ends the search
};

class ThreadsAtDepthLimit : public ::testing::TestWithParam<DepthLimitCase> {};

TEST_P(ThreadsAtDepthLimit, HelpersRest) {
    const DepthLimitCase& c = GetParam();
    EngineSession session(NO_LOG);
    session.Start();
    for (const std::string& line : c.lines) session.Send(line);
    ASSERT_TRUE(session.WaitFor(c.depthReached, WAIT_SECONDS)) << session.output();
    Pause(0.2);
    EXPECT_LE(HelperCpuOver(session.pid(), 1.5), 0.2);
    session.Send(c.end);
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(WAIT_SECONDS), 0) << session.output();
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, ThreadsAtDepthLimit,
    ::testing::Values(DepthLimitCase{"uci",
                                     {"uci", "setoption name Threads value 2", "position startpos",
                                      "go infinite depth 3"},
                                     "info depth 3 ",
                                     "stop"},
                      DepthLimitCase{"xboard", {"xboard", "post", "cores 2", "sd 3", "analyze"}, "\n 3 ", "exit"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ThreadsAnalysis, HelpersGoOnAfterASecondAnalyze) {
    EngineSession session(NO_LOG);
    session.Start();
    for (const char* line : {"xboard", "post", "cores 2", "analyze"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("\n 3 ", WAIT_SECONDS)) << session.output();
    session.Send("analyze");
    Pause(0.5);
    EXPECT_GT(HelperCpuOver(session.pid(), 2), 0.05);
    session.Send("exit");
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(WAIT_SECONDS), 0) << session.output();
}

}  // namespace
