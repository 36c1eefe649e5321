// Settings from the front end through the real binary: "memory" and the
// xboard options (tablebase folders and compression are in tablebase_test,
// the resign threshold in think_test, the own book in book_test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_session.h"

namespace {

// Starting at 8 MB keeps the start-up table apart from the 16 MB and 64 MB ones that the tests ask
// for.
constexpr char WITH_LOG[] = "logfile=1\nhashsize=8\n";

// Runs the lines and then "quit", and reads the log only after the engine has ended, when it is
// complete.
std::string LogOf(const char* settings, const std::vector<std::string>& lines) {
    EngineSession session(settings);
    session.Start();
    for (const std::string& line : lines) session.Send(line);
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(), 0);
    return session.LogText();
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    // Moves on by one character after each match, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// "memory" rounds as "hashsize=" does; a bad size allocates nothing.
TEST(Memory, ResizesTheTableAtOnceWhenIdle) {
    std::string log = LogOf(WITH_LOG, {"xboard", "memory 100", "memory 0", "memory 4096", "memory 64", "memory 16"});
    EXPECT_EQ(Count(log, "allocating hash table of "), 3) << log;  // start-up, 64 MB, 16 MB
    EXPECT_NE(log.find("allocating hash table of 8388608 (8MB)"), std::string::npos) << log;
    EXPECT_EQ(Count(log, "allocating hash table of 67108864 (64MB)"), 1) << log;  // 100 once, 64 the same size
    EXPECT_EQ(Count(log, "allocating hash table of 16777216 (16MB)"), 1) << log;
}

TEST(Memory, WaitsForARunningSearchToEnd) {
    // "analyze" keeps a search running until "exit", so the new size arrives in the middle of it.
    std::string log = LogOf(WITH_LOG, {"xboard", "analyze", "memory 16", ".", "exit"});
    size_t received = log.find("> Received memory 16");
    size_t exit = log.find("> Received exit");
    size_t allocated = log.find("(16MB)");
    ASSERT_NE(received, std::string::npos) << log;
    ASSERT_NE(allocated, std::string::npos) << log;
    // The 16 MB table may appear only after "exit" was received, so it was not swapped under the
    // running search.
    EXPECT_LT(exit, allocated) << log;
    EXPECT_LT(allocated, log.find("Engine holding...", exit)) << log;
}

const char KIBITZ_HELLO[] = "tellics kibitz Hello, this is Belvane";

TEST(Options, KibitzIsSwitchedOnAndOff) {
    // Only the first "new" greets: the second comes after the option is switched off, and the
    // refused value 2 leaves it off for the third.
    std::string output = RunSession("logfile=0\n", {"xboard", "option Kibitz=1", "new", "option Kibitz=0", "new",
                                                    "option Kibitz=2", "new"});
    EXPECT_EQ(Count(output, KIBITZ_HELLO), 1) << output;
}

TEST(Options, LogFileOpensAndClosesAtRunTime) {
    std::string log =
        LogOf("logfile=0\n", {"xboard", "hard", "option Log file=1", "easy", "option Log file=0", "post"});
    // Position 0: a log opened at run time also begins with the settings line.
    EXPECT_EQ(log.find("log=1, kibitz=0, resign=0, hashsize=8388608, egtbcomp=4, egtbfolder=\n"), 0u) << log;
    EXPECT_NE(log.find("< Finished option Log file=1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("> Received easy\n"), std::string::npos) << log;
    // "hard" was sent before the log opened and "post" after it closed, so neither may appear.
    EXPECT_EQ(log.find("hard"), std::string::npos) << log;
    EXPECT_EQ(log.find("post"), std::string::npos) << log;
}

}  // namespace
