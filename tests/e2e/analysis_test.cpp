// Analysis mode through the real binary.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/engine_session.h"

namespace {

// Drives an xboard session in analysis mode and judges what it prints. The tests send commands,
// wait for text that a late command brings out, such as the "static evaluation" of eval, and then
// look at the output gathered so far. Since eval is refused during analysis, exit has to go before
// it. Scores reads the second column of the thinking lines through THINKING_SCORE.
const std::regex THINKING_SCORE(R"((?:^|\n)[ \d]\d +(-?\d+) +\d+ +\d+ )");

std::vector<int> Scores(const std::string& text) {
    std::vector<int> scores;
    // The pattern ends at the space after the fourth number, so the newline before the next
    // thinking line is left for the next match. " 4 2150 12 3456 Qa8" gives 2150.
    for (std::sregex_iterator it(text.begin(), text.end(), THINKING_SCORE), end; it != end; ++it) {
        scores.push_back(std::stoi((*it)[1]));
    }
    return scores;
}

class Analysis : public ::testing::Test {
protected:
    void SetUp() override {
        session.Start();
        session.Send("xboard");
    }
    EngineSession session{"logfile=0\n"};
};

TEST_F(Analysis, ShowsWhitesViewAndNeverMoves) {
    // White has two queens; Black is to move, so a search score from Black's view is far below zero.
    session.Send("setboard 4k3/8/8/8/8/8/8/QQ2K3 b - - 0 1");
    session.Send("analyze");
    ASSERT_TRUE(session.WaitFor(" 4 ", 20));
    session.Send("exit");
    session.Send("eval");
    ASSERT_TRUE(session.WaitFor("static evaluation", 10));
    std::string text = session.output();
    // Cuts the text at the eval's answer, so only analysis output is read for scores.
    std::vector<int> scores = Scores(text.substr(0, text.find("static evaluation")));
    ASSERT_FALSE(scores.empty()) << text;
    for (int score : scores) EXPECT_GT(score, 1000) << text;
    EXPECT_EQ(text.find("\nmove "), std::string::npos);
}

TEST_F(Analysis, AMoveRestartsOnTheNewPositionAndExitReturnsToWaiting) {
    session.Send("new");
    session.Send("analyze");
    ASSERT_TRUE(session.WaitFor(" 3 ", 20));
    session.Send("e2e4");
    session.Send("exit");
    session.Send("e7e5");
    session.Send("eval");
    ASSERT_TRUE(session.WaitFor("static evaluation", 10));
    std::string text = session.output();
    // Both pawns have moved and White is to move: e2e4 was taken during analysis, and e7e5 after
    // exit was recorded without a reply.
    EXPECT_NE(text.find("static evaluation of rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 0"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("\nmove "), std::string::npos);
}

TEST_F(Analysis, RefusesCommandsThatNeedTheEngineIdle) {
    session.Send("new");
    session.Send("analyze");
    const std::vector<std::string> words = {"post", "nopost", "?", "hint", "go", "force", "white",
                                            "black", "playother", "perft", "eval", "result"};
    for (const std::string& word : words) session.Send(word);
    // Its answer marks the end: once it shows, the words sent before it have been dealt with.
    session.Send(".");
    ASSERT_TRUE(session.WaitFor("update command not implemented\n", 20));
    std::string expected;
    for (const std::string& word : words) expected += word + " command not handled while engine is analyzing\n";
    std::string text = session.output();
    std::string refusals;
    for (size_t at = 0; (at = text.find(" command not handled", at)) != std::string::npos; at += 1) {
        // On the first line of the output rfind gives npos, and adding 1 wraps it to 0, the start
        // of the text.
        size_t start = text.rfind('\n', at) + 1;
        refusals += text.substr(start, text.find('\n', at) + 1 - start);
    }
    EXPECT_EQ(refusals, expected);
}

TEST_F(Analysis, WithoutLegalMovesWaitsBeforeEveryCommand) {
    session.Send("setboard 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
    session.Send("analyze");
    session.Send("hard");
    session.Send("easy");
    session.Send("exit");
    session.Send("eval");
    ASSERT_TRUE(session.WaitFor("static evaluation", 10));
    std::string text = session.output();
    size_t count = 0;
    for (size_t at = 0; (at = text.find("<no legal moves ... waiting for command>\n", at)) != std::string::npos; ++at) {
        ++count;
    }
    // Black is already mated, so the line shows once before each of hard, easy and exit.
    EXPECT_EQ(count, 3u) << text;
}

TEST_F(Analysis, DepthLimitWaitsForACommand) {
    // With bare kings the search gets through its depths quickly enough to reach the limit within
    // the wait.
    session.Send("setboard 8/8/8/3k4/8/8/8/K7 w - - 0 1");
    session.Send("analyze");
    ASSERT_TRUE(session.WaitFor("<max search depth reached ... waiting for command>\n", 60)) << session.output();
    session.Send("exit");
    session.Send("eval");
    EXPECT_TRUE(session.WaitFor("static evaluation", 10));
}

}  // namespace
