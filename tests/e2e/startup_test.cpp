// Start-up, settings and the log, through the real binary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>

#include "tests/case_names.h"
#include "tests/e2e/engine_session.h"

namespace {

// The complete start-up output, up to and including the prompt. Other tests put text in front of
// it or cut the prompt off its end, so it has to keep ending in "> ".
constexpr char BANNER[] =
    "\n"
    "#--------------------------------#\n"
    "# Belvane 0.85-32 QT - (4/24/11) #\n"
    "# xboard protocol chess engine   #\n"
    "# 64-bit version                 #\n"
    "# Gaviota tablebases, own books  #\n"
    "#--------------------------------#\n"
    "\n"
    "feature done=0\n"
    "\n"
    "> ";

// No lines are sent: the engine prints its start-up text, meets the end of the input and leaves
// with status 0.
TEST(Startup, PrintsBannerFeatureLineAndPrompt) {
    int status = -1;
    std::string output = RunSession("logfile=0\n", {}, &status);
    EXPECT_EQ(output, BANNER);
    EXPECT_EQ(status, 0);
}

// Checks the constant above without running the engine; the exact comparison in the test before it
// ties the constant to the real output.
TEST(Startup, BannerBoxLinesAreThirtyFourCharacters) {
    std::string banner = BANNER;
    std::regex boxLine("^#.*#$");
    size_t start = 0;
    int boxLines = 0;
    // Goes from newline to newline; the prompt at the end has none after it and is left out.
    for (size_t end; (end = banner.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = banner.substr(start, end - start);
        if (std::regex_match(line, boxLine)) {
            EXPECT_EQ(line.size(), 34u) << line;
            ++boxLines;
        }
    }
    // Without the count, a pattern that matched no line at all would let the test pass.
    EXPECT_EQ(boxLines, 6);
}

// The address space this process has mapped (which a sanitizer's reserved
// shadow makes large).
size_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    // The first number in statm is the total size in pages. With pages of 4096 bytes, 2560 pages
    // make 10485760 bytes; if the file cannot be read, the result is 0.
    statm >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// An engine allowed as much address space as this test and a gigabyte more
// cannot have a 2 GB table: it says so after the banner and fails.
TEST(Startup, WithoutRoomForTheHashTableExitsWithAFailure) {
    if (WindowsEngine()) GTEST_SKIP() << "wine itself does not start within a Linux address-space limit";
    constexpr size_t GIGABYTE = size_t{1} << 30;
    EngineSession session("hashsize=2048\n");
    // The limit has to be set before Start, so that it is in force when the engine asks for its
    // table.
    session.LimitAddressSpace(MappedBytes() + GIGABYTE);
    session.Start();
    // No "quit" is sent: the engine has to end by itself, with status 1.
    EXPECT_EQ(session.WaitForExit(), 1);
    const std::string banner = BANNER;
    // Dropping the last two characters removes the "> ", because the failure message comes where
    // the prompt would have been.
    EXPECT_EQ(session.output(), banner.substr(0, banner.size() - 2) + "Unable to allocate hash table...exiting\n");
}

TEST(Startup, WithoutSettingsFileSaysSoFirstAndKeepsDefaults) {
    // A null pointer stands for no settings file at all, unlike an empty text.
    std::string output = RunSession(nullptr, {});
    EXPECT_EQ(output, std::string("Belvane.ini initialization file not found!\n") + BANNER);
}

// Returns the first lines of the log with their newlines, or the whole log when it has fewer.
std::string FirstLogLines(const char* settings, int lines) {
    EngineSession session(settings);
    session.Start();
    session.Send("quit");
    session.WaitForExit();
    std::string log = session.LogText();
    size_t end = 0;
    // After the first round the search starts one past the last newline, or it would find the same
    // one again. For "a\nb\n" and 2 lines, end becomes 1 and then 3, and the first 4 characters
    // are returned.
    for (int i = 0; i < lines && end != std::string::npos; ++i) end = log.find('\n', end + (i > 0));
    return end == std::string::npos ? log : log.substr(0, end + 1);
}

// The two lines use different units: 8388608 in the first, times 16, is the 134217728 bytes (128
// MB) in the second.
TEST(Startup, LogStartsWithTheSettingsAndTheTableSize) {
    EXPECT_EQ(FirstLogLines("logfile=1\n", 2),
              "log=1, kibitz=0, resign=0, hashsize=8388608, egtbcomp=4, egtbfolder=\n"
              "allocating hash table of 134217728 (128MB) size\n");
}

// A settings text, and the first log line that it must lead to.
struct SettingsCase {
    // Also supplies the name of the test, through NamedBy.
    const char* why;
    const char* settings;
    const char* firstLine;
};

class Settings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(Settings, AreReadAsTheLogShows) {
    // The log has to be on for there to be a first line, so "logfile=1" goes in front of each
    // case. A case could still override it, since a later line wins.
    std::string settings = std::string("logfile=1\n") + GetParam().settings;
    std::string first = FirstLogLines(settings.c_str(), 1);
    EXPECT_EQ(first, GetParam().firstLine);
}

// Sizes out of range (0, 4096, -7) leave the default 8388608 in place. "resign= 600x" skips the
// blank and stops at the letter, giving 600, while "kibitz=yes" has no number and gives 0. In the
// last case the blank before "logfile=0" makes the line an ignored one; if it counted, there would
// be no log to compare.
INSTANTIATE_TEST_SUITE_P(
    Cases, Settings,
    ::testing::Values(SettingsCase{"hash 100 rounds down to 64", "hashsize=100\n",
                                   "log=1, kibitz=0, resign=0, hashsize=4194304, egtbcomp=4, egtbfolder=\n"},
                      SettingsCase{"hash 64", "hashsize=64\n",
                                   "log=1, kibitz=0, resign=0, hashsize=4194304, egtbcomp=4, egtbfolder=\n"},
                      SettingsCase{"hash 5 rounds down to 4", "hashsize=5\n",
                                   "log=1, kibitz=0, resign=0, hashsize=131072, egtbcomp=4, egtbfolder=\n"},
                      SettingsCase{"hash 3 rounds down to 2", "hashsize=3\n",
                                   "log=1, kibitz=0, resign=0, hashsize=65536, egtbcomp=4, egtbfolder=\n"},
                      SettingsCase{"hash 0 keeps the default", "hashsize=0\n",
                                   "log=1, kibitz=0, resign=0, hashsize=8388608, egtbcomp=4, egtbfolder=\n"},
                      SettingsCase{"hash 4096 keeps the default", "hashsize=4096\n",
                                   "log=1, kibitz=0, resign=0, hashsize=8388608, egtbcomp=4, egtbfolder=\n"},
                      SettingsCase{"negative hash keeps the default", "hashsize=-7\n",
                                   "log=1, kibitz=0, resign=0, hashsize=8388608, egtbcomp=4, egtbfolder=\n"},
                      SettingsCase{"keys ignore case and numbers end at a letter", "KIBITZ=1\nresign= 600x\n",
                                   "log=1, kibitz=1, resign=600, hashsize=8388608, egtbcomp=4, egtbfolder=\n"},
                      SettingsCase{"a later line wins", "kibitz=yes\nresign=400\nresign=700\n",
                                   "log=1, kibitz=0, resign=700, hashsize=8388608, egtbcomp=4, egtbfolder=\n"},
                      SettingsCase{"a folder ends at a blank", "egtbfolder=/srv/egtb files\negtbcompressiontype=2\n",
                                   "log=1, kibitz=0, resign=0, hashsize=8388608, egtbcomp=2, egtbfolder=/srv/egtb\n"},
                      SettingsCase{"a carriage return is no part of the folder", "egtbfolder=/a;/b\r\n",
                                   "log=1, kibitz=0, resign=0, hashsize=8388608, egtbcomp=4, egtbfolder=/a;/b\n"},
                      SettingsCase{"other lines are ignored", "# comment\n logfile=0\nunknown=3\n",
                                   "log=1, kibitz=0, resign=0, hashsize=8388608, egtbcomp=4, egtbfolder=\n"}),
    NamedBy<&SettingsCase::why>());

TEST(Startup, LoggingIsOnOnlyForAOne) {
    EngineSession session("logfile=yes\n");
    session.Start();
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(), 0);
    // "yes" is not a 1, so nothing at all may be logged.
    EXPECT_EQ(session.LogText(), "");
}

TEST(Startup, KibitzSaysHelloAtStartup) {
    std::string output = RunSession("kibitz=1\n", {"new"});
    // The greeting has to appear word for word and on one line, up to its newline.
    EXPECT_NE(output.find("tellics kibitz Hello, this is Belvane, a fledgling chess engine that plays around 2000 ELO. "
                          "Thanks for playing!\n"),
              std::string::npos);
}

}  // namespace
