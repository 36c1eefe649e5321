// The bench through the real binary: "belvane bench [DEPTH [THREADS]]" as
// engine-testing frameworks run it, which reads no settings and ends with
// the line "N nodes M nps".
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "search/search.h"
#include "tests/e2e/engine_session.h"

namespace {

constexpr char BENCH_USAGE[] = "Usage: belvane bench [DEPTH [THREADS]]\n";

struct BenchRun {
    int status;
    std::string output;
    std::string errors;
    bool logged;  // the working folder has a logs/ folder afterwards
};

// Runs "belvane bench ARGUMENTS" in a working folder holding settings.
BenchRun Bench(const std::vector<std::string>& arguments, const char* settings = "logfile=1\n") {
    EngineSession session(settings);
    std::vector<std::string> command = {"bench"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    session.SetArguments(command);
    session.CaptureErrorOutput();
    session.Start();
    const int status = session.WaitForExit(60);
    return {status, session.output(), session.ErrorOutput(),
            std::filesystem::exists(session.directory() + "/logs")};
}

// The node count of the last line, "N nodes M nps"; -1 when the last line
// is not of that form.
long long LastLineNodes(const std::string& output) {
    static const std::regex lastLine(R"(([0-9]+) nodes [0-9]+ nps)");
    if (output.empty() || output.back() != '\n') return -1;
    const size_t start = output.rfind('\n', output.size() - 2);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    const std::string line = output.substr(from, output.size() - 1 - from);
    std::smatch found;
    return std::regex_match(line, found, lastLine) ? std::stoll(found[1]) : -1;
}

TEST(Bench, EndsWithTheNodesAndTheSpeedOfAllPositions) {
    const BenchRun run = Bench({"3"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const long long nodes = LastLineNodes(run.output);
    ASSERT_GT(nodes, 0) << run.output;
    EXPECT_NE(run.output.find("\nsignature: " + std::to_string(nodes) + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("depth 3, 30 positions, "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.rfind(" 1  ", 0), 0u) << "no banner or prompt before the first position: " << run.output;
    EXPECT_FALSE(run.logged) << "the bench reads no Belvane.ini";
}

// Belvane.ini's table size and threads change nothing: the bench's count
// is the same with settings as without them.
TEST(Bench, ReadsNoSettings) {
    const BenchRun plain = Bench({"5"}, nullptr);
    const BenchRun set = Bench({"5"}, "hashsize=1\nthreads=2\nsyzygyfolder=/tmp\n");
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(set.status, 0);
    EXPECT_GT(LastLineNodes(plain.output), 0) << plain.output;
    EXPECT_EQ(LastLineNodes(set.output), LastLineNodes(plain.output));
    EXPECT_EQ(set.output.find("threads: "), std::string::npos) << set.output;
}

// Under the name the threads label takes (ThreadSanitizer runs it).
TEST(ThreadsBench, SearchesWithTheThreadsAsked) {
    const BenchRun run = Bench({"2", "2"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("\nthreads: 2\n"), std::string::npos) << run.output;
    EXPECT_GT(LastLineNodes(run.output), 0) << run.output;
}

TEST(Bench, RefusesBadArgumentsWithItsUsage) {
    const std::string threads = "belvane: bench: threads must be 1 to " + std::to_string(MaxSearchThreads()) + "\n";
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"0"}, "belvane: bench: depth must be 1 to 50\n"},
        {{"51"}, "belvane: bench: depth must be 1 to 50\n"},
        {{"10x"}, "belvane: bench: depth must be 1 to 50\n"},
        {{"3", "0"}, threads},
        {{"3", std::to_string(MaxSearchThreads() + 1)}, threads},
        {{"3", "1", "1"}, "belvane: bench: too many arguments\n"},
    };
    for (const auto& c : cases) {
        const BenchRun run = Bench(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments[0];
        EXPECT_EQ(run.output, "") << c.arguments[0];
        EXPECT_EQ(run.errors, c.error + BENCH_USAGE) << c.arguments[0];
    }
}

}  // namespace
