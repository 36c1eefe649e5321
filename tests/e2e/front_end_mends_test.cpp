// What real front ends showed: a game without any "time" command, several
// lines stopped by a node limit, a level beside the user's Multi-PV, no
// kibitz in UCI, and a log that is written line by line.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/engine_session.h"

namespace {

constexpr char NO_LOG[] = "logfile=0\n";

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The output of a session whose input stays open until it printed until.
std::string OutputUntil(const std::vector<std::string>& lines, const std::string& until) {
    EngineSession session(NO_LOG);
    session.Start();
    for (const std::string& line : lines) session.Send(line);
    EXPECT_TRUE(session.WaitFor(until, 20)) << session.output();
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(), 0);
    return session.output();
}

// gnome-chess sends no clock at all: the move still gets the one-second
// budget, not a few milliseconds.
TEST(NoClock, TheFirstMoveThinksForItsBudget) {
    const std::string output =
        OutputUntil({"xboard", "protover 2", "new", "force", "h2h3", "post", "level 40 5 0", "go", "ping 1"}, "pong 1");
    ASSERT_NE(output.find("\nmove "), std::string::npos) << output;
    // The thinking lines: depth, score, centiseconds, nodes.
    const std::regex thinking(R"(\n *\d+ +-?\d+ +(\d+) +\d+ )");
    int centiseconds = 0;
    for (std::sregex_iterator it(output.begin(), output.end(), thinking), end; it != end; ++it) {
        centiseconds = std::max(centiseconds, std::stoi((*it)[1]));
    }
    EXPECT_GE(centiseconds, 50) << output;
}

// The lines of the last report before the bestmove: the "multipv N" lines
// after the last "multipv 1".
std::set<std::string> FinalFirstMoves(const std::string& output, int* lines) {
    const size_t last = output.rfind(" multipv 1 ");
    std::set<std::string> moves;
    *lines = 0;
    const std::regex line(R"( multipv \d+ .* pv (\S+))");
    const std::string tail = output.substr(output.rfind('\n', last));
    for (std::sregex_iterator it(tail.begin(), tail.end(), line), end; it != end; ++it) {
        moves.insert((*it)[1]);
        ++*lines;
    }
    return moves;
}

// An iteration stopped by the node limit keeps the last iteration's lines
// it did not reach, by their moves: three distinct lines.
TEST(SeveralLines, AnInterruptedIterationKeepsEveryLine) {
    const std::string output = OutputUntil({"uci", "setoption name MultiPV value 3",
                                            "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5", "go nodes 4500"},
                                           "bestmove");
    int lines = 0;
    const std::set<std::string> moves = FinalFirstMoves(output.substr(0, output.find("bestmove")), &lines);
    EXPECT_EQ(lines, 3) << output;
    EXPECT_EQ(moves.size(), 3u) << output;
}

// A Multi-PV set while a level searches stays set after the level's move.
TEST(SeveralLines, ALevelLeavesTheUsersMultiPv) {
    EngineSession session(NO_LOG);
    session.Start();
    for (const char* line : {"xboard", "protover 2", "option Limit strength=1", "option Elo=1900", "new", "level 0 1 0",
                             "time 6000", "go", "option Multi-PV=3"}) {
        session.Send(line);
    }
    ASSERT_TRUE(session.WaitFor("\nmove ", 20)) << session.output();
    const size_t mark = session.output().size();
    session.Send("protover 2");
    ASSERT_TRUE(session.WaitFor("feature done=1", 10, mark)) << session.output();
    EXPECT_NE(session.output().find("Multi-PV -spin 3 ", mark), std::string::npos) << session.output().substr(mark);
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(), 0);
}

// UCI has no kibitz command: none at start-up, at a new game or a search.
TEST(Kibitz, UciRunsSendNone) {
    const std::string output =
        RunSession("logfile=0\nkibitz=1\n", {"uci", "ucinewgame", "position startpos", "go depth 3", "isready"});
    ASSERT_NE(output.find("readyok"), std::string::npos) << output;
    EXPECT_EQ(Count(output, "tellics"), 0) << output;
}

TEST(Kibitz, XboardRunsGreetOnceAtStartUp) {
    const std::string output = RunSession("logfile=0\nkibitz=1\n", {"xboard", "ping 1"});
    EXPECT_EQ(Count(output, "tellics kibitz Hello"), 1) << output;
}

// Every new game greets: start-up, "new" and "setboard" (not a position no
// game can reach, which changes nothing).
TEST(Kibitz, NewAndSetboardGreetAsStartUpDoes) {
    const std::string output = RunSession(
        "logfile=0\nkibitz=1\n", {"xboard", "new", "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
                                   "setboard qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1", "ping 1"});
    ASSERT_NE(output.find("pong 1"), std::string::npos) << output;
    EXPECT_EQ(Count(output, "tellics kibitz Hello, this is Belvane"), 3) << output;
}

// Each line reaches the file as it is written; the last line ends with a
// line feed.
TEST(Log, IsWrittenLineByLine) {
    EngineSession session("logfile=1\n");
    session.Start();
    session.Send("xboard");
    session.Send("ping 5");
    ASSERT_TRUE(session.WaitFor("pong 5\n"));
    EXPECT_NE(session.LogText().find("> Received ping 5\n"), std::string::npos) << session.LogText();
    session.Send("quit");
    ASSERT_EQ(session.WaitForExit(), 0);
    const std::string log = session.LogText();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
}

}  // namespace
