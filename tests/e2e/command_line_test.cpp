// The command line and the file lookup through the real binary: the
// options print and exit or set the data folder, and an engine started in
// an empty folder finds its settings and books elsewhere.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/build_config.h"
#include "tests/e2e/engine_session.h"

namespace {

namespace fs = std::filesystem;

constexpr char USAGE[] = "Usage: belvane [--datadir DIR] [--help] [--version]\n";
const char* const BOOK_FILES[] = {"random1.bin", "random2.bin", "tourbook.bin", "mainbook.bin"};

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string output;  // standard output starts with this
    std::string errors;  // standard error, exactly
};

class CommandLine : public ::testing::TestWithParam<ArgumentsCase> {};

// Each prints and exits at once, without reading input, reading settings or
// writing a log (the working folder's Belvane.ini asks for one).
TEST_P(CommandLine, PrintsAndExitsWithoutStartingTheEngine) {
    EngineSession session("logfile=1\n");
    session.SetArguments(GetParam().arguments);
    session.CaptureErrorOutput();
    session.Start();
    EXPECT_EQ(session.WaitForExit(), GetParam().status);
    EXPECT_EQ(session.output().substr(0, GetParam().output.size()), GetParam().output);
    EXPECT_EQ(session.output().find("feature"), std::string::npos) << session.output();
    EXPECT_EQ(session.ErrorOutput(), GetParam().errors);
    EXPECT_FALSE(fs::exists(session.directory() + "/logs"));
}

const std::string VERSION_LINE = std::string("Belvane ") + BELVANE_VERSION + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        ArgumentsCase{"Version", {"--version"}, 0, VERSION_LINE, ""},
        ArgumentsCase{"Help", {"--help"}, 0, USAGE, ""},
        ArgumentsCase{"DataFolderThenVersion", {"--datadir", "/srv/books", "--version"}, 0, VERSION_LINE, ""},
        ArgumentsCase{"HelpBeforeABadArgument", {"--help", "--bogus"}, 0, USAGE, ""},
        ArgumentsCase{"Unknown", {"--bogus"}, 2, "", std::string("belvane: unknown argument --bogus\n") + USAGE},
        ArgumentsCase{"LongerOption", {"--datadirs=x"}, 2, "",
                      std::string("belvane: unknown argument --datadirs=x\n") + USAGE},
        ArgumentsCase{"NoFolder", {"--datadir"}, 2, "", std::string("belvane: --datadir needs a folder\n") + USAGE},
        ArgumentsCase{"EmptyFolder", {"--datadir="}, 2, "", std::string("belvane: --datadir needs a folder\n") + USAGE}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& testInfo) { return std::string(testInfo.param.name); });

TEST(CommandLineHelp, NamesTheDataFolderAndTheLookupOrder) {
    EngineSession session(nullptr);
    session.SetArguments({"--help"});
    session.Start();
    EXPECT_EQ(session.WaitForExit(), 0);
    const std::string& help = session.output();
    const std::string dataFolder = BELVANE_DATA_FOLDER;
    EXPECT_EQ(dataFolder.front(), '/') << dataFolder;
    EXPECT_GT(dataFolder.size(), std::strlen("/share/games/belvane")) << dataFolder;
    EXPECT_TRUE(dataFolder.ends_with("/share/games/belvane")) << dataFolder;
    EXPECT_NE(help.find(dataFolder), std::string::npos) << help;
    EXPECT_NE(help.find("working folder, then in\n$XDG_CONFIG_HOME/belvane"), std::string::npos) << help;
}

// A folder of the session's home holding copies of the shipped books.
std::string BookFolder(const EngineSession& session) {
    std::string folder = session.home() + "/books";
    fs::create_directories(folder);
    for (const char* name : BOOK_FILES) fs::copy_file(fs::path(BELVANE_SOURCE_DIR) / "data" / name, folder + "/" + name);
    return folder;
}

void WriteUserSettings(const EngineSession& session, const char* settings) {
    fs::create_directories(session.UserFolder());
    std::ofstream(session.UserFolder() + "/Belvane.ini") << settings;
}

// An empty working folder, the settings in the user's folder, the books in
// the folder --datadir names: the first move comes from the book, and the
// log says where each file was found.
TEST(EngineFiles, EmptyWorkingFolderPlaysFromTheDataFolderBooks) {
    EngineSession session(nullptr);
    WriteUserSettings(session, "logfile=1\n");
    std::string books = BookFolder(session);
    session.SetArguments({"--datadir", books});
    session.Start();
    for (const char* line : {"xboard", "new", "go"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("\nmove ", 20)) << session.output();
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(), 0);
    std::string log = session.LogText();
    EXPECT_NE(log.find("< book move "), std::string::npos) << log;
    std::string found = "found Belvane.ini at " + session.UserFolder() + "/Belvane.ini\n";
    for (const char* name : BOOK_FILES) {
        EXPECT_NE(log.find(std::string("found ") + name + " at " + books + "/" + name + "\n"), std::string::npos) << log;
    }
    EXPECT_NE(log.find(found), std::string::npos) << log;
    EXPECT_NE(log.find("log at ./logs/Belvane-"), std::string::npos) << log;
    EXPECT_EQ(session.output().find("Belvane.ini initialization file not found!"), std::string::npos);
    EXPECT_EQ(session.output().find("found "), std::string::npos) << session.output();
}

// The working folder's settings win over the user's; what is missing is
// listed with the folders looked in, in the log only, after the first two
// log lines.
TEST(EngineFiles, LogListsWhatWasMissedAndNothingReachesStandardOutput) {
    EngineSession session("logfile=1\n");
    WriteUserSettings(session, "logfile=0\nkibitz=1\n");
    std::string empty = session.home() + "/empty";
    fs::create_directories(empty);
    session.SetArguments({"--datadir=" + empty});
    session.Start();
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(), 0);
    std::string log = session.LogText();
    EXPECT_EQ(log.rfind("log=1, kibitz=0, ", 0), 0u) << log;
    EXPECT_NE(log.find("\nallocating hash table"), std::string::npos) << log;
    EXPECT_LT(log.find("\nallocating hash table"), log.find("\nfound Belvane.ini at ./Belvane.ini\n")) << log;
    for (const char* name : BOOK_FILES) {
        EXPECT_NE(log.find(std::string("missed ") + name + " in ., " + session.UserFolder() + ", " + empty + "\n"),
                  std::string::npos)
            << log;
    }
    EXPECT_EQ(session.output().find("missed"), std::string::npos) << session.output();
    EXPECT_EQ(session.output().find("kibitz"), std::string::npos) << session.output();
}

}  // namespace
