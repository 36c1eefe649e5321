// The command line and the file lookup through the real binaries: the
// options print and exit or set the data folder, an engine started in an
// empty folder finds its settings and books elsewhere, and the tools print
// their usage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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
        ArgumentsCase{"DataFolderThenVersion", {"--datadir", BELVANE_SOURCE_DIR "/data", "--version"}, 0, VERSION_LINE,
                      ""},
        ArgumentsCase{"HelpBeforeABadArgument", {"--help", "--bogus"}, 0, USAGE, ""},
        ArgumentsCase{"Unknown", {"--bogus"}, 2, "", std::string("belvane: unknown argument --bogus\n") + USAGE},
        ArgumentsCase{"LongerOption", {"--datadirs=x"}, 2, "",
                      std::string("belvane: unknown argument --datadirs=x\n") + USAGE},
        ArgumentsCase{"NoFolder", {"--datadir"}, 2, "", std::string("belvane: --datadir needs a folder\n") + USAGE},
        ArgumentsCase{"EmptyFolder", {"--datadir="}, 2, "", std::string("belvane: --datadir needs a folder\n") + USAGE},
        ArgumentsCase{"MissingFolder", {"--datadir", "/nonexistent/belvane", "--version"}, 2, "",
                      std::string("belvane: --datadir: no such folder: /nonexistent/belvane\n") + USAGE},
        ArgumentsCase{"FileForAFolder", {"--datadir=" BELVANE_SOURCE_DIR "/data/Belvane.ini"}, 2, "",
                      std::string("belvane: --datadir: no such folder: " BELVANE_SOURCE_DIR "/data/Belvane.ini\n") +
                          USAGE}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& testInfo) { return std::string(testInfo.param.name); });

TEST(CommandLineHelp, NamesTheFoldersAndTheLookupOrder) {
    EngineSession session(nullptr);
    session.SetArguments({"--help"});
    session.Start();
    EXPECT_EQ(session.WaitForExit(), 0);
    const std::string& help = session.output();
    const std::string dataFolder = EngineDataFolder();
    const std::string adminFolder = EngineAdminFolder();
    if (!WindowsEngine()) {
        EXPECT_EQ(dataFolder.front(), '/') << dataFolder;
        EXPECT_GT(dataFolder.size(), std::strlen("/share/games/belvane")) << dataFolder;
        EXPECT_TRUE(dataFolder.ends_with("/share/games/belvane")) << dataFolder;
        EXPECT_TRUE(adminFolder.ends_with("/etc/belvane")) << adminFolder;
    }
    EXPECT_NE(help.find(dataFolder), std::string::npos) << help;
    const std::string userFolder =
        WindowsEngine() ? "%APPDATA%\\Belvane" : "$XDG_CONFIG_HOME/belvane (by default ~/.config/belvane)";
    EXPECT_NE(help.find("working folder, then in\n" + userFolder + ", then in\n" + adminFolder +
                        ", then in the data folder."),
              std::string::npos)
        << help;
}

// A folder of the session's home holding copies of the shipped books.
std::string BookFolder(const EngineSession& session) {
    std::string folder = session.home() + "/books";
    fs::create_directories(folder);
    for (const char* name : BOOK_FILES) {
        fs::copy_file(fs::path(BELVANE_SOURCE_DIR) / "data" / name, folder + "/" + name);
    }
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
    session.SetArguments({"--datadir", EnginePath(books)});
    session.Start();
    for (const char* line : {"xboard", "new", "go"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("\nmove ", 20)) << session.output();
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(), 0);
    std::string log = session.LogText();
    EXPECT_NE(log.find("< book move "), std::string::npos) << log;
    std::string found = "found Belvane.ini at " + EnginePath(session.EngineUserFolder() + "/Belvane.ini") + "\n";
    for (const char* name : BOOK_FILES) {
        EXPECT_NE(log.find(std::string("found ") + name + " at " + EnginePath(books + "/" + name) + "\n"),
                  std::string::npos)
            << log;
    }
    EXPECT_NE(log.find(found), std::string::npos) << log;
    EXPECT_NE(log.find("log at " + EnginePath("./logs/Belvane-")), std::string::npos) << log;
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
    session.SetArguments({"--datadir=" + EnginePath(empty)});
    session.Start();
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(), 0);
    std::string log = session.LogText();
    EXPECT_EQ(log.rfind("log=1, kibitz=0, ", 0), 0u) << log;
    EXPECT_NE(log.find("\nallocating hash table"), std::string::npos) << log;
    EXPECT_LT(log.find("\nallocating hash table"),
              log.find("\nfound Belvane.ini at " + EnginePath("./Belvane.ini") + "\n"))
        << log;
    for (const char* name : BOOK_FILES) {
        EXPECT_NE(log.find(std::string("missed ") + name + " in ., " + session.EngineUserFolder() + ", " +
                           EngineAdminFolder() + ", " + EnginePath(empty) + "\n"),
                  std::string::npos)
            << log;
    }
    EXPECT_EQ(session.output().find("missed"), std::string::npos) << session.output();
    EXPECT_EQ(session.output().find("kibitz"), std::string::npos) << session.output();
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ToolRun {
    int status;  // -1 when the tool did not run or did not exit
    std::string output;
    std::string errors;
};

// Runs build/TOOL with the arguments and no input, in a temporary folder.
ToolRun RunTool(const std::string& tool, std::vector<std::string> arguments) {
    char pattern[] = "/tmp/belvane-e2e-tool-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return {-1, "", "mkdtemp failed"};
    const std::string folder = pattern;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string path = std::string(BELVANE_BINARY_DIR) + "/" + tool;
    std::vector<char*> argv = {path.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid;
    int status = 0;
    bool exited = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
                  waitpid(pid, &status, 0) == pid && WIFEXITED(status);
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run{exited ? WEXITSTATUS(status) : -1, ReadText(folder + "/stdout"), ReadText(folder + "/stderr")};
    fs::remove_all(folder);
    return run;
}

// --help alone prints the usage to standard output and succeeds; no
// arguments or a wrong one print the same usage to standard error and
// exit with status 2.
TEST(ToolUsage, HelpGoesToStandardOutputAndWrongUseToStandardError) {
    struct Case {
        const char* tool;
        const char* usageStart;
        const char* wrongArgument;
    } cases[] = {
        {"belvane-book", "usage: belvane-book LINES OUTPUT-FOLDER\n", "lines.txt"},
        {"belvane-bench", "usage: belvane-bench MODE [arguments]\nmodes:\n", "--bogus"},
    };
    for (const Case& c : cases) {
        ToolRun help = RunTool(c.tool, {"--help"});
        EXPECT_EQ(help.status, 0) << c.tool << ": " << help.errors;
        EXPECT_TRUE(help.output.starts_with(c.usageStart)) << c.tool << ": " << help.output;
        EXPECT_EQ(help.errors, "") << c.tool;
        for (const std::vector<std::string>& wrong : {std::vector<std::string>{}, {c.wrongArgument}}) {
            ToolRun run = RunTool(c.tool, wrong);
            EXPECT_EQ(run.status, 2) << c.tool << " " << wrong.size();
            EXPECT_EQ(run.output, "") << c.tool << " " << wrong.size();
            EXPECT_EQ(run.errors, help.output) << c.tool << " " << wrong.size();
        }
    }
}

}  // namespace
