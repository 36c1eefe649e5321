// The shipped opening book through the real binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_session.h"

namespace {

std::vector<std::string> BookFiles() {
    std::vector<std::string> files;
    for (const char* file : {"random1.bin", "random2.bin", "tourbook.bin", "mainbook.bin"}) {
        files.push_back(std::string(BELVANE_SOURCE_DIR) + "/data/" + file);
    }
    return files;
}

// Runs one whole session and returns all that the engine printed. The log is read only after
// WaitForExit, when the engine can write no more, and before the return, because the session's
// destructor deletes the folder that holds it.
std::string PlayOneMove(const char* settings, const std::vector<std::string>& lines, std::string* log) {
    EngineSession session(settings, BookFiles());
    session.Start();
    for (const std::string& line : lines) session.Send(line);
    EXPECT_TRUE(session.WaitFor("\nmove ", 20)) << session.output();
    // If no move came, find gives npos, and npos + 1 wraps to 0, so the search starts at the
    // beginning of the output.
    session.WaitFor("\n", 2, session.output().find("\nmove ") + 1);
    session.Send("quit");
    session.WaitForExit();
    if (log != nullptr) *log = session.LogText();
    return session.output();
}

TEST(Book, AnswersTheFirstMoveFromTheBookWithoutThinking) {
    std::string log;
    std::string output = PlayOneMove("logfile=1\n", {"xboard", "new", "go"}, &log);
    size_t move = output.find("\nmove ");
    // "\nmove " is 6 characters long, so "\nmove e2e4\n" yields "e2e4".
    std::string text = output.substr(move + 6, 4);
    EXPECT_TRUE(text == "e2e4" || text == "d2d4" || text == "c2c4" || text == "g1f3") << text;
    EXPECT_NE(log.find("< book move " + text + "\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("think start"), std::string::npos);
}

// The kibitz is a line of its own: Cute Chess sends "computer" and a ping
// before each move, and waits for its pong on a line of its own.
TEST(Book, KibitzesBookMovesAgainstAComputerOnALineOfTheirOwn) {
    EngineSession session("logfile=0\n", BookFiles());
    session.Start();
    // No go is needed: after new the engine has Black, so e2e4 alone makes it answer, and exactly
    // one move line is expected.
    for (const char* line : {"xboard", "protover 2", "new", "computer", "e2e4", "ping 14"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("pong 14\n", 20)) << session.output();
    const std::vector<std::string> moves = LinesAfter(session.output(), "move ");
    ASSERT_EQ(moves.size(), 1u) << session.output();
    EXPECT_NE(session.output().find("\ntellics kibitz book move:move " + moves[0] + "\npong 14\n"), std::string::npos)
        << session.output();
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(), 0);
}

// 15 rounds of 4 plies make 60. Each round brings both knights home, so go is given in the
// starting position, which the first test shows the book can answer. That leaves the number of
// recorded plies as the reason for thinking.
TEST(Book, IsNotAskedOnceSixtyPliesAreRecorded) {
    std::vector<std::string> lines = {"xboard", "new", "force"};
    for (int round = 0; round < 15; ++round) {
        for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) lines.push_back(move);
    }
    lines.push_back("level 0 1 0");
    // xboard gives the time in centiseconds: 500 is 5 seconds, well inside the 20 that PlayOneMove
    // waits.
    lines.push_back("time 500");
    lines.push_back("go");
    std::string log;
    PlayOneMove("logfile=1\n", lines, &log);
    EXPECT_EQ(log.find("< book"), std::string::npos);
    EXPECT_NE(log.find("think start"), std::string::npos);
}

TEST(Book, OwnBookOptionSwitchesTheBookOffAndOnAgain) {
    std::string log;
    PlayOneMove("logfile=1\n", {"xboard", "new", "option Own book=0", "level 0 1 0", "time 500", "go"}, &log);
    EXPECT_EQ(log.find("< book"), std::string::npos) << log;
    EXPECT_NE(log.find("think start"), std::string::npos);
    // A new engine runs here and its log replaces the first one, so the check below sees this run
    // alone.
    PlayOneMove("logfile=1\n", {"xboard", "new", "option Own book=0", "option Own book=1", "go"}, &log);
    EXPECT_NE(log.find("< book move "), std::string::npos) << log;
}

}  // namespace
