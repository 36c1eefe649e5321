// Strength levels through the real binary in UCI: a level's moves are legal
// and come within its node budget, no level leaves a queen hanging for the
// taking, and the beginners' levels answer a threat of mate in one.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/engine_session.h"

namespace {

constexpr char NO_LOG[] = "logfile=0\n";
const std::regex NODES(R"(\binfo .*\bnodes (\d+) )");
const std::regex TWO_PLY_NODES(R"(\binfo depth 2 .*\bnodes (\d+) )");
const std::regex BEST_MOVE(R"(\nbestmove (\S+))");
const std::regex MATE_IN_ONE(R"(\binfo .*\bscore mate 1 )");

// An engine in UCI mode playing at level elo.
class Level {
public:
    explicit Level(int elo) : session(NO_LOG) {
        session.Start();
        session.Send("uci");
        session.Send("setoption name UCI_LimitStrength value true");
        session.Send("setoption name UCI_Elo value " + std::to_string(elo));
    }
    ~Level() {
        session.Send("quit");
        session.WaitForExit();
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // A fixed seed for the level's draws.
    void Seed(int seed) { session.Send("setoption name Strength Seed value " + std::to_string(seed)); }

    // The output of one search of the position on a clock of a minute,
    // from the go to the bestmove line; "" when no bestmove comes.
    std::string Play(const std::string& position) {
        const size_t from = session.output().size();
        session.Send(position);
        session.Send("go wtime 60000 btime 60000");
        if (!session.WaitFor("bestmove", 30, from)) return "";
        const size_t best = session.output().find("bestmove", from);
        if (!session.WaitFor("\n", 5, best)) return "";
        return session.output().substr(from, session.output().find('\n', best) + 1 - from);
    }

    // True when the engine takes move as legal after the position.
    bool Legal(const std::string& position, const std::string& move) {
        const size_t from = session.output().size();
        session.Send(position + (position.find(" moves ") == std::string::npos ? " moves " : " ") + move);
        session.Send("isready");
        return session.WaitFor("readyok\n", 10, from) &&
               session.output().find("illegal move", from) == std::string::npos;
    }

private:
    EngineSession session;
};

// True when the side to move in position mates in one, as the whole engine
// finds it in two plies.
bool MatesInOne(const std::string& position) {
    EngineSession session(NO_LOG);
    session.Start();
    session.Send("uci");
    session.Send(position);
    session.Send("go depth 2");
    const bool answered = session.WaitFor("bestmove", 30);
    session.Send("quit");
    session.WaitForExit();
    return answered && std::regex_search(session.output(), MATE_IN_ONE);
}

std::string BestMoveOf(const std::string& output) {
    std::smatch found;
    return std::regex_search(output, found, BEST_MOVE) ? std::string(found[1]) : "";
}

// The most nodes of the info lines that pattern finds.
unsigned long MostNodes(const std::string& output, const std::regex& pattern = NODES) {
    unsigned long most = 0;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), pattern); it != std::sregex_iterator(); ++it) {
        most = std::max(most, std::stoul((*it)[1]));
    }
    return most;
}

const std::vector<std::string> POSITIONS = {
    "position startpos",
    "position startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6",
    "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9",
    "position fen 8/5pk1/6p1/3R4/6P1/5PK1/r7/8 b - - 0 40",
};

struct BudgetCase {
    int elo;
    unsigned long nodes;  // the level's budget: a row of the level table
};

class LevelBudget : public ::testing::TestWithParam<BudgetCase> {};

// Once two plies are searched, whatever the budget, the search stops at
// the first poll past the budget: at most a sixteenth of it, or 64 nodes,
// further on.
TEST_P(LevelBudget, PlaysLegalMovesWithinItsNodes) {
    const unsigned long budget = GetParam().nodes;
    const unsigned long slack = std::max(budget / 16, 64UL);
    Level level(GetParam().elo);
    level.Seed(7);
    for (const std::string& position : POSITIONS) {
        const std::string output = level.Play(position);
        const std::string move = BestMoveOf(output);
        ASSERT_NE(move, "") << position << "\n" << output;
        EXPECT_TRUE(level.Legal(position, move)) << position << ": " << move;
        EXPECT_GT(MostNodes(output), 0UL) << output;
        const unsigned long twoPlies = MostNodes(output, TWO_PLY_NODES);
        EXPECT_GT(twoPlies, 0UL) << position << "\n" << output;
        EXPECT_LE(MostNodes(output), std::max(budget, twoPlies) + slack) << position << "\n" << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LevelBudget,
                         ::testing::Values(BudgetCase{800, 100}, BudgetCase{1350, 2000}, BudgetCase{1500, 8000},
                                           BudgetCase{1900, 500000}),
                         [](const auto& testInfo) { return "elo" + std::to_string(testInfo.param.elo); });

struct QueenCase {
    const char* name;
    const char* position;
    const char* capture;
};

class HangingQueen : public ::testing::TestWithParam<QueenCase> {};

TEST_P(HangingQueen, EveryLevelTakesIt) {
    // The rows of the level table and the levels between them.
    for (int elo = 1350; elo <= 1900; elo += 110) {
        Level level(elo);
        for (int seed : {1, 2, 3}) {
            level.Seed(seed);
            const std::string output = level.Play(GetParam().position);
            EXPECT_EQ(BestMoveOf(output), GetParam().capture) << "level " << elo << ", seed " << seed << "\n" << output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Captures, HangingQueen,
    ::testing::Values(QueenCase{"knightTakesForWhite", "position startpos moves e2e4 e7e5 g1f3 d8g5", "f3g5"},
                      QueenCase{"bishopTakesForBlack", "position startpos moves e2e4 d7d5 d1g4", "c8g4"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ThreatCase {
    const char* name;
    const char* fen;        // the level to move; its opponent threatens mate in one
    const char* threatFen;  // the same position with the opponent to move
};

class MateThreat : public ::testing::TestWithParam<ThreatCase> {};

TEST_P(MateThreat, BeginnersLevelsDefend) {
    const std::string position = std::string("position fen ") + GetParam().fen;
    ASSERT_TRUE(MatesInOne(std::string("position fen ") + GetParam().threatFen));
    for (int elo : {1000, 1100, 1200}) {
        Level level(elo);
        for (int seed : {1, 2, 3, 4}) {
            level.Seed(seed);
            const std::string output = level.Play(position);
            const std::string move = BestMoveOf(output);
            ASSERT_NE(move, "") << "level " << elo << ", seed " << seed << "\n" << output;
            EXPECT_FALSE(MatesInOne(position + " moves " + move))
                << "level " << elo << ", seed " << seed << " plays " << move << "\n" << output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Threats, MateThreat,
    ::testing::Values(ThreatCase{"backRank", "4r1k1/5ppp/1Q6/8/8/8/5PPP/1N4K1 w - - 0 1",
                                 "4r1k1/5ppp/1Q6/8/8/8/5PPP/1N4K1 b - - 0 1"},
                      ThreatCase{"queenAndKnightOnH7", "r4rk1/pp3pp1/1q6/6N1/8/3Q4/PP3PPP/R5K1 b - - 0 1",
                                 "r4rk1/pp3pp1/1q6/6N1/8/3Q4/PP3PPP/R5K1 w - - 0 1"},
                      ThreatCase{"scholarsMate", "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3",
                                 "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 3 3"},
                      ThreatCase{"queenAndBishopOnG2", "r5k1/5ppp/8/6q1/8/2N4b/PP3PPP/R4RK1 w - - 0 1",
                                 "r5k1/5ppp/8/6q1/8/2N4b/PP3PPP/R4RK1 b - - 0 1"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
