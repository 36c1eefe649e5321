// The limits record that a UCI "go" line gives the search, and the notes it
// writes about words it cannot use.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <cstdint>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "driver/clock.h"
#include "driver/game.h"
#include "driver/options.h"
#include "search/control.h"
#include "search/types.h"
#include "tests/case_names.h"
#include "uci/go.h"
#include "uci/output.h"

namespace {

// A case of a table shows its name in test listings.
template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

constexpr char BLACK_TO_MOVE[] = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// The record's fields that go sets, with the engine's mode and command.
struct Record {
    int clock = 0;
    uint64_t nodes = 0;
    int mate = 0;
    int depth = 0;
    int moveTime = 0;
    bool infinite = false;
    bool ponder = false;
    int mode = ENGINE_THINKING;
    int command = COMMAND_NONE;
};

Record Of(const SearchLimits& limits) {
    return {limits.clock,  limits.nodes,    limits.mate,  limits.depth,   limits.moveTime,
            limits.infinite, limits.ponder, nEngineMode, nEngineCommand};
}

std::string Describe(const Record& r) {
    return "clock " + std::to_string(r.clock) + " nodes " + std::to_string(r.nodes) + " mate " +
           std::to_string(r.mate) + " depth " + std::to_string(r.depth) + " moveTime " + std::to_string(r.moveTime) +
           " infinite " + std::to_string(r.infinite) + " ponder " + std::to_string(r.ponder) + " mode " +
           std::to_string(r.mode) + " command " + std::to_string(r.command);
}

// Reads line in the game position of fen and sets the limits as Go does;
// returns what it wrote.
std::string Go(const char* fen, const char* line) {
    EXPECT_EQ(SetUpGame(fen), 0) << fen;
    ::testing::internal::CaptureStdout();
    SetLimits(ReadGo(line));
    return ::testing::internal::GetCapturedStdout();
}

// Each test leaves the engine idle with empty limits, as Go does after its search.
class GoTest : public ::testing::Test {
protected:
    void TearDown() override {
        searchLimits = {};
        nEngineMode = ENGINE_IDLE;
        nEngineCommand = COMMAND_NONE;
    }
};

struct GoCase {
    const char* name;
    const char* fen;
    const char* line;
    Record record;
    const char* notes;
};

class GoRecord : public GoTest, public ::testing::WithParamInterface<GoCase> {};

TEST_P(GoRecord, SetsTheLimitsAndTheMode) {
    const GoCase& c = GetParam();
    EXPECT_EQ(Go(c.fen, c.line), c.notes) << c.line;
    EXPECT_EQ(Describe(Of(searchLimits)), Describe(c.record)) << c.line;
    EXPECT_EQ(searchLimits.lines, multiPv) << c.line;
}

constexpr char NOT_A_NUMBER[] = "info string go depth: not a number; the move is searched to depth 1\n";

// Record fields: clock, nodes, mate, depth, moveTime, infinite, ponder, mode, command.
INSTANTIATE_TEST_SUITE_P(
    Lines, GoRecord,
    ::testing::Values(
        GoCase{"noLimits", START_FEN, "go", {}, ""},
        GoCase{"depth", START_FEN, "go depth 7", {0, 0, 0, 7}, ""},
        // Depths and mates are taken at their bounds, 1 and MAX_PLY.
        GoCase{"depthAboveMaxPly", START_FEN, "go depth 100000", {0, 0, 0, MAX_PLY}, ""},
        GoCase{"depthBelowOne", START_FEN, "go depth -3", {0, 0, 0, 1}, ""},
        // A mate in N without a depth looks 2N - 1 plies and four more.
        GoCase{"mateWithoutDepth", START_FEN, "go mate 3", {0, 0, 3, 9}, ""},
        GoCase{"mateJustBelowTheCap", START_FEN, "go mate 23", {0, 0, 23, MAX_PLY - 1}, ""},
        GoCase{"mateAtTheCap", START_FEN, "go mate 24", {0, 0, 24, MAX_PLY}, ""},
        GoCase{"mateBeyondItsBound", START_FEN, "go mate 999", {0, 0, MAX_PLY, MAX_PLY}, ""},
        GoCase{"mateWithDepth", START_FEN, "go mate 2 depth 5", {0, 0, 2, 5}, ""},
        GoCase{"nodes", START_FEN, "go nodes 3000", {0, 3000}, ""},
        GoCase{"nodesZero", START_FEN, "go nodes 0", {0, 1}, ""},
        GoCase{"nodesBeyondInt", START_FEN, "go nodes 99999999999", {0, INT_MAX}, ""},
        // A time a move keeps a 16th of itself in reserve, at most 50 ms.
        GoCase{"moveTimeShort", START_FEN, "go movetime 300", {0, 0, 0, 0, 300 - 18}, ""},
        GoCase{"moveTimeLong", START_FEN, "go movetime 2000", {0, 0, 0, 0, 2000 - 50}, ""},
        GoCase{"moveTimeZero", START_FEN, "go movetime 0", {0, 0, 0, 0, 1}, ""},
        // Only the clock of the side to move counts; the least int is a clock.
        GoCase{"bothClocks", START_FEN, "go wtime 60000 btime 60000", {1}, ""},
        GoCase{"onlyTheOpponentsClock", START_FEN, "go btime 60000 binc 1000", {0}, ""},
        GoCase{"blackClock", BLACK_TO_MOVE, "go btime 60000", {1}, ""},
        GoCase{"blackToMoveWhiteClock", BLACK_TO_MOVE, "go wtime 60000", {0}, ""},
        GoCase{"leastIntClock", START_FEN, "go wtime -2147483648", {1}, ""},
        GoCase{"clockMoveTimeAndNodes", START_FEN, "go wtime 5000 movetime 300 nodes 500", {1, 500, 0, 0, 282}, ""},
        // A time a move never outlasts the clock that comes with it.
        GoCase{"moveTimeBeyondTheClock", START_FEN, "go wtime 100 movetime 1000", {1, 0, 0, 0, 100 - 6}, ""},
        GoCase{"moveTimeWithAnEmptyClock", START_FEN, "go wtime 0 movetime 1000", {1, 0, 0, 0, 1}, ""},
        GoCase{"infinite", START_FEN, "go infinite", {0, 0, 0, 0, 0, true, false, ENGINE_ANALYZING}, ""},
        GoCase{"ponder", START_FEN, "go ponder wtime 3000",
               {1, 0, 0, 0, 0, false, true, ENGINE_PONDERING, COMMAND_PONDER}, ""},
        GoCase{"ponderInfinite", START_FEN, "go ponder infinite", {0, 0, 0, 0, 0, true, true, ENGINE_ANALYZING}, ""},
        // A field without its number searches to depth 1, never without end.
        GoCase{"depthWithoutValue", START_FEN, "go depth", {0, 0, 0, 1}, NOT_A_NUMBER},
        GoCase{"malformedInfinite", START_FEN, "go infinite depth abc", {0, 0, 0, 1}, NOT_A_NUMBER},
        GoCase{"malformedDepthWithMate", START_FEN, "go depth x mate 3", {0, 0, 3, 1}, NOT_A_NUMBER},
        GoCase{"unknownWordAndMalformedClock", START_FEN, "go frobnicate depth 2 wtime",
               {0, 0, 0, 1},
               "info string go frobnicate: unknown, ignored\n"
               "info string go wtime: not a number; the move is searched to depth 1\n"}),
    NamedBy<&GoCase::name>());

// Fields that the record does not show, read within their bounds.
TEST_F(GoTest, ReadsClocksIncrementsAndMovesToGoWithinTheirBounds) {
    ASSERT_EQ(SetUpGame(START_FEN), 0);
    const struct {
        const char* line;
        int GoLimits::*field;
        int value;
    } cases[] = {
        {"go wtime 60000", &GoLimits::whiteTime, 60000},
        {"go wtime -2147483648", &GoLimits::whiteTime, -INT_MAX},
        {"go btime -99999999999", &GoLimits::blackTime, -INT_MAX},
        {"go btime 99999999999", &GoLimits::blackTime, INT_MAX},
        {"go depth 3", &GoLimits::blackTime, NO_CLOCK},
        {"go winc -5", &GoLimits::whiteIncrement, 0},
        {"go binc 2500", &GoLimits::blackIncrement, 2500},
        {"go movestogo 40", &GoLimits::movesToGo, 40},
        {"go movestogo -1", &GoLimits::movesToGo, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadGo(c.line).*c.field, c.value) << c.line;
}

TEST_F(GoTest, TheLinesAreTheMultiPvOption) {
    const int option = multiPv;
    multiPv = 3;
    Go(START_FEN, "go depth 2");
    EXPECT_EQ(searchLimits.lines, 3);
    multiPv = option;
}

struct SearchMovesCase {
    const char* name;
    const char* line;
    std::vector<std::string> moves;
    int depth;
    const char* notes;
};

class SearchMoves : public GoTest, public ::testing::WithParamInterface<SearchMovesCase> {};

TEST_P(SearchMoves, KeepsEachLegalMoveOnceUpToTheFirstWordShapedLikeNoMove) {
    const SearchMovesCase& c = GetParam();
    EXPECT_EQ(Go(START_FEN, c.line), c.notes) << c.line;
    std::vector<std::string> moves;
    for (int i = 0; i < searchLimits.searchMoves.count; ++i) {
        char text[MOVE_TEXT_SIZE];
        moves.emplace_back(UciMoveText(searchLimits.searchMoves.moves[i], text));
    }
    EXPECT_EQ(moves, c.moves) << c.line;
    EXPECT_EQ(searchLimits.depth, c.depth) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SearchMoves,
    ::testing::Values(
        SearchMovesCase{"none", "go searchmoves", {}, 0, ""},
        SearchMovesCase{"eachOnceInOrder", "go searchmoves g1f3 e2e4 g1f3 depth 3", {"g1f3", "e2e4"}, 3, ""},
        // Either case, and what follows the two squares is not read.
        SearchMovesCase{"eitherCaseAndWhatFollows", "go searchmoves E2E4 b1c3+", {"e2e4", "b1c3"}, 0, ""},
        SearchMovesCase{"illegalMovesNoted", "go searchmoves e7e5 d2d4 e2e5",
                        {"d2d4"},
                        0,
                        "info string searchmoves e7e5: no legal move, ignored\n"
                        "info string searchmoves e2e5: no legal move, ignored\n"},
        // A word that is no move ends the list and is read as go's own.
        SearchMovesCase{"endsAtAWordShapedLikeNoMove", "go searchmoves a2a3 xyz h2h4", {"a2a3"}, 0,
                        "info string go xyz: unknown, ignored\n"
                        "info string go h2h4: unknown, ignored\n"},
        // A second list replaces the first.
        SearchMovesCase{"secondListReplacesTheFirst", "go searchmoves a2a3 depth 2 searchmoves h2h4", {"h2h4"}, 2, ""}),
    NamedBy<&SearchMovesCase::name>());

}  // namespace
