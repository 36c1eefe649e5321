// The engine thinks and plays: thinking lines, its move, stops, game ends and resigning.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/case_names.h"
#include "tests/e2e/engine_session.h"

namespace {

constexpr char NO_LOG[] = "logfile=0\n";
const std::regex THINKING_LINE(R"([ \d]\d [ \d-]{4}\d [ \d]{5}\d [ \d]{8}\d (\S+ )+)");
const std::regex MOVE_LINE(R"(\nmove [a-h][1-8][a-h][1-8][QRBN]?\n)");

// Starts an engine in xboard mode with a short clock: about 50 ms a move.
class Thinking : public ::testing::Test {
protected:
    explicit Thinking(const char* settings = NO_LOG) : session(settings) {}
    void SetUp() override {
        session.Start();
        for (const char* line : {"xboard", "new", "level 0 1 0", "time 500"}) session.Send(line);
    }
    bool MoveArrives(double seconds = 10) { return session.WaitFor("\nmove ", seconds); }
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        const std::string& text = session.output();
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = text.substr(start, end - start);
            if (line.rfind("> ", 0) == 0) line.erase(0, 2);  // the prompt shown before "xboard" arrived
            lines.push_back(line);
        }
        return lines;
    }
    EngineSession session;
};

TEST_F(Thinking, GoPrintsThinkingLinesThenItsMove) {
    session.Send("go");
    ASSERT_TRUE(MoveArrives());
    std::string text = session.output();
    EXPECT_TRUE(std::regex_search(text, MOVE_LINE)) << text;
    int thinkingLines = 0;
    for (const std::string& line : Lines()) {
        if (line.empty() || line.rfind("move ", 0) == 0 || line[0] == '#' || line.rfind("feature", 0) == 0) continue;
        EXPECT_TRUE(std::regex_match(line, THINKING_LINE)) << line;
        ++thinkingLines;
    }
    EXPECT_GT(thinkingLines, 0);
}

TEST_F(Thinking, NopostHidesTheThinkingLines) {
    session.Send("nopost");
    session.Send("go");
    ASSERT_TRUE(MoveArrives());
    for (const std::string& line : Lines()) EXPECT_FALSE(std::regex_match(line, THINKING_LINE)) << line;
}

TEST_F(Thinking, MoveNowPlaysAtOnceAndNewPlaysNothing) {
    session.Send("time 1000000");  // a budget of minutes
    session.Send("go");
    ASSERT_TRUE(session.WaitFor(" 3 ", 20));
    session.Send("?");
    ASSERT_TRUE(MoveArrives(5));
    size_t afterMove = session.output().size();
    session.Send("go");
    ASSERT_TRUE(session.WaitFor(" 3 ", 20, afterMove));
    session.Send("new");
    session.Send("eval");
    ASSERT_TRUE(session.WaitFor("static evaluation", 5, afterMove));
    EXPECT_EQ(session.output().find("\nmove ", afterMove), std::string::npos);
    EXPECT_NE(session.output().find("static evaluation of rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0",
                                    afterMove),
              std::string::npos);
}

TEST_F(Thinking, QuitDuringASearchEndsAtOnce) {
    session.Send("time 1000000");
    session.Send("go");
    ASSERT_TRUE(session.WaitFor(" 3 ", 20));
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(5), 0);
    EXPECT_EQ(session.output().find("\nmove "), std::string::npos);
}

struct EndCase {
    const char* name;
    const char* fen;
    const char* expected;
};

class GameEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(GameEnds, AreAnnounced) {
    EngineSession session(NO_LOG);
    session.Start();
    for (std::string line : {std::string("xboard"), std::string("level 0 1 0"), std::string("time 3000"),
                             std::string("setboard ") + GetParam().fen, std::string("go")}) {
        session.Send(line);
    }
    EXPECT_TRUE(session.WaitFor(GetParam().expected, 20)) << session.output();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameEnds,
    ::testing::Values(EndCase{"mateInOneWhite", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "\nmove a1a8\n1-0 {Checkmate}\n"},
                      EndCase{"mateInOneBlack", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "\nmove a8a1\n0-1 {Checkmate}\n"},
                      EndCase{"stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Stalemate}\n"},
                      // Mated, the engine says the result as the protocol has it.
                      EndCase{"matedAsBlack", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "1-0 {White mates}\n"},
                      EndCase{"matedAsWhite", "7K/6q1/6k1/8/8/8/8/8 w - - 0 1", "0-1 {Black mates}\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The depths of the thinking lines after from, in order.
std::vector<int> ThinkingDepths(const std::string& text, size_t from = 0) {
    std::vector<int> depths;
    for (size_t start = from, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (std::regex_match(line, THINKING_LINE)) depths.push_back(std::stoi(line));
    }
    return depths;
}

int Deepest(const std::vector<int>& depths) {
    return depths.empty() ? 0 : *std::max_element(depths.begin(), depths.end());
}

// "sd" caps the iterations of a think with time to spare, and of analysis,
// which then waits; "new" lifts it.
TEST(DepthLimit, CapsThinkingAndAnalysisUntilNew) {
    EngineSession session(NO_LOG);
    session.Start();
    for (const char* line : {"xboard", "new", "level 0 10 0", "time 60000", "sd 3", "go"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("\nmove ", 20)) << session.output();
    std::vector<int> depths = ThinkingDepths(session.output().substr(0, session.output().find("\nmove ")));
    ASSERT_FALSE(depths.empty());
    // The final line repeats the last one with the depth the loop stopped at,
    // one more, as after iteration 50 without a limit.
    EXPECT_EQ(depths.back(), 4);
    depths.pop_back();
    EXPECT_EQ(Deepest(depths), 3) << session.output();
    size_t from = session.output().size();
    for (const char* line : {"force", "sd 2", "analyze"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("<max search depth reached ... waiting for command>\n", 20, from)) << session.output();
    EXPECT_EQ(Deepest(ThinkingDepths(session.output(), from)), 2);
    from = session.output().size();
    for (const char* line : {"exit", "new", "level 0 1 0", "time 3000", "go"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("\nmove ", 20, from)) << session.output();
    EXPECT_GT(Deepest(ThinkingDepths(session.output(), from)), 3);
}

// "st" gives a fixed time a move, whatever the clock says, until "level".
TEST(MoveTime, ReplacesTheClockUntilTheNextLevel) {
    EngineSession session("logfile=1\n");
    session.Start();
    // Without "st" this clock would give the move about two minutes.
    for (const char* line : {"xboard", "new", "level 0 120 0", "st 0.3", "time 720000", "go"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("\nmove ", 20)) << session.output();
    for (const char* line : {"force", "level 0 120 0", "time 720000", "quit"}) session.Send(line);
    ASSERT_EQ(session.WaitForExit(), 0);
    std::string log = session.LogText();
    EXPECT_NE(log.find("< Finished st, nThinkTime = 282\n"), std::string::npos) << log;
    EXPECT_NE(log.find("< Finished time -- nThinkTime = 282, nGameMove = 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("< Finished time -- nThinkTime = 179950, nGameMove = 1\n"), std::string::npos) << log;
}

// The threshold from Belvane.ini, or from the front end's option.
struct StopRuleCase {
    const char* name;
    const char* ponder;  // the Ponder option
    const char* fen;
    int deepest;  // the last iteration searched
    const char* move;
};

class StopRules : public ::testing::TestWithParam<StopRuleCase> {};

// On a clock of minutes the rules end the search: a single legal move after
// the first iteration (after the fifth when pondering, for a reply to ponder
// on), a mate found at depth 5 or more on two iterations in a row.
TEST_P(StopRules, EndTheSearchAtTheirIteration) {
    const StopRuleCase& c = GetParam();
    EngineSession session(NO_LOG);
    session.Start();
    for (const std::string& line : {std::string("uci"), std::string("setoption name Ponder value ") + c.ponder,
                                   std::string("position fen ") + c.fen, std::string("go wtime 100000 btime 100000")}) {
        session.Send(line);
    }
    ASSERT_TRUE(session.WaitFor("bestmove ", 20)) << session.output();
    int deepest = 0;
    for (const std::string& rest : LinesAfter(session.output(), "info depth ")) deepest = std::stoi(rest);
    EXPECT_EQ(deepest, c.deepest) << session.output();
    EXPECT_EQ(LinesAfter(session.output(), "bestmove ").at(0).substr(0, 4), c.move);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, StopRules,
    ::testing::Values(StopRuleCase{"SingleMove", "false", "k7/8/8/8/8/8/qq6/7K w - - 0 1", 1, "h1g1"},
                      StopRuleCase{"SingleMovePondering", "true", "k7/8/8/8/8/8/qq6/7K w - - 0 1", 5, "h1g1"},
                      StopRuleCase{"MateFoundTwice", "false", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 6, "a1a8"}),
    NamedBy<&StopRuleCase::name>());

struct ResignCase {
    const char* settings;
    const char* option;
    const char* why;
};

class Resigning : public ::testing::TestWithParam<ResignCase> {};

TEST_P(Resigning, FourthLostMoveInARowResigns) {
    EngineSession session(GetParam().settings);
    session.Start();
    for (const char* line : {"xboard", GetParam().option, "level 0 1 0", "time 3000"}) session.Send(line);
    size_t from = 0;
    for (int move = 1; move <= 4; ++move) {
        // White has only its king, with one legal move, against two queens.
        session.Send("setboard k7/8/8/8/8/8/qq6/7K w - - 0 1");
        session.Send("go");
        ASSERT_TRUE(session.WaitFor("\nmove h1g1\n", 20, from)) << session.output();
        from = session.output().find("\nmove h1g1\n", from) + 1;
        session.Send("eval");
        ASSERT_TRUE(session.WaitFor("static evaluation", 20, from));
        bool resigned = session.output().find("0-1 {Belvane resigns}\n", from) != std::string::npos;
        EXPECT_EQ(resigned, move == 4) << "move " << move;
    }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, Resigning,
                         ::testing::Values(ResignCase{"resign=600\n", "easy", "threshold from the settings"},
                                           ResignCase{"resign=0\n", "option Resign threshold=600",
                                                      "threshold from the option"}),
                         NamedBy<&ResignCase::why>());

}  // namespace

namespace {

const char EIGHTEEN_QUEENS[] = "setboard k7/1q1q1q2/2Q1Q1Q1/1q1q1q2/2Q1Q1Q1/1q1q1q2/2Q1Q1Q1/K7 w - - 0 1";

// The engine's next move after from.
std::string NextMove(EngineSession& session, size_t from) {
    // Generous: the sanitizer builds search this crowded position slowly.
    if (!session.WaitFor("\nmove ", 90, from)) return "";
    size_t at = session.output().find("\nmove ", from) + 6;
    session.WaitFor("\n", 2, at);
    return session.output().substr(at, session.output().find('\n', at) - at);
}

TEST(EmptyLine, StoppedBeforeTheFirstRootMovePlaysTheTableMove) {
    // A search of depth 1 leaves its move (g2f3, not the first capture by
    // generation score) in the table; after taking it back, a search that
    // the empty clock stops at once plays it again.
    EngineSession session("logfile=0\n");
    session.Start();
    for (const char* line : {"xboard", "level 0 10 0", "time 60000", EIGHTEEN_QUEENS, "sd 1", "go"}) session.Send(line);
    const std::string searched = NextMove(session, 0);
    ASSERT_FALSE(searched.empty()) << session.output();
    size_t from = session.output().size();
    for (const char* line : {"undo", "level 0 1 0", "time 5", "go"}) session.Send(line);
    EXPECT_EQ(NextMove(session, from), searched) << session.output();
}

TEST(EmptyLine, StoppedBeforeTheFirstRootMoveStillPlaysALegalMove) {
    // Eighteen queens: the first root move alone takes far more nodes than
    // the hard limit of a nearly empty clock allows.
    EngineSession session("logfile=0\n");
    session.Start();
    for (const char* line : {"xboard", "level 0 1 0", "time 5", EIGHTEEN_QUEENS, "go"}) session.Send(line);
    const std::string move = NextMove(session, 0);
    ASSERT_FALSE(move.empty()) << session.output();
    // No table move after the set-up: the queen's capture generated first, c6xd7 or c6xb7.
    EXPECT_EQ(move.substr(0, 2), "c6") << session.output();
    EXPECT_EQ(session.output().find("57005"), std::string::npos) << session.output();
}

}  // namespace
