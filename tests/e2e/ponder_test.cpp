// Pondering through the real binary: hits, misses, and every other end of a ponder search.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "tests/e2e/engine_session.h"

namespace {

// The newlines on both sides make sure the whole line has arrived, so "e7e8" cannot be taken from
// a half-read "e7e8Q". Group 1 is the bare move, with a promotion letter in upper case.
const std::regex MOVE_LINE(R"(\nmove ([a-h][1-8][a-h][1-8][QRBN]?)\n)");
// A digit, a space, then a move in brackets and another space: "12 (e7e5) " gives e7e5 in group 1.
const std::regex PONDER_LINE(R"(\d \(([a-h][1-8][a-h][1-8][QRBN]?)\) )");

// The FEN the engine's "eval" prints after the given moves from the start position.
std::string FenAfter(const std::vector<std::string>& moves) {
    Position position;
    SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", position);
    // The side is tracked here because move generation takes it as an argument; it flips once per
    // text, so one move leaves Black to move.
    int side = WHITE;
    for (const std::string& text : moves) {
        MoveList list;
        int count = GenerateMoves(position, side, 0, list);
        for (int i = 0; i < count; ++i) {
            char buffer[MOVE_TEXT_SIZE];
            // Moves are matched by their printed text, so callers must pass them exactly as the
            // engine prints them. A text that matches nothing leaves the board as it was.
            if (text == MoveToText(list.moves[i], buffer, 0)) {
                MakeMove(list.moves[i], position);
                break;
            }
        }
        side = OtherColour(side);
    }
    // WriteFen is handed no side, so the side to move is set here first, from the count of moves
    // played.
    nSideToMove = side;
    char fen[FEN_TEXT_SIZE];
    return WriteFen(position, fen);
}

// Starts an engine playing White with pondering on and about 50 ms a move, and
// waits until it ponders; returns its first move ("" when none came).
std::string StartPondering(EngineSession& session) {
    session.Start();
    // "hard" has to come before "go", so that pondering is already on when the first move is made.
    // "time" counts hundredths of a second: 500 is 5 seconds.
    for (const char* line : {"xboard", "new", "hard", "level 0 1 0", "time 500", "go"}) session.Send(line);
    if (!session.WaitFor("\nmove ", 20)) return "";
    // Up to 200 rounds of 0.1 seconds, about 20 seconds if the engine stays silent. The short wait
    // also covers a line that arrives between the search and the wait: the next round finds it.
    // Running out of rounds is no failure here, and the move is still returned.
    for (int wait = 0; wait < 200 && !std::regex_search(session.output(), PONDER_LINE); ++wait) {
        session.WaitFor("\n", 0.1, session.output().size());
    }
    std::smatch found;
    std::string text = session.output();
    return std::regex_search(text, found, MOVE_LINE) ? std::string(found[1]) : "";
}

// An engine playing White with pondering on and a clock of about 50 ms a move.
class Pondering : public ::testing::Test {
protected:
    // Returns without waiting for the engine's move, so a test begins by calling NextMove with an
    // offset of 0.
    void SetUp() override {
        session.Start();
        for (const char* line : {"xboard", "new", "hard", "level 0 1 0", "time 500", "go"}) session.Send(line);
    }

    // The engine's move after position from, and where the output then stands.
    std::string NextMove(size_t* from) {
        // On a timeout the offset stays as it was, and the empty string tells the caller that no
        // move came.
        if (!session.WaitFor("\nmove ", 20, *from)) return "";
        // The start of the line can arrive before its end, so this waits for the closing newline.
        // The + 1 steps over the newline in front of "move", which would otherwise end the wait at
        // once.
        session.WaitFor("\n", 2, session.output().find("\nmove ", *from) + 1);
        std::smatch found;
        std::string rest = session.output().substr(*from);
        if (!std::regex_search(rest, found, MOVE_LINE)) return "";
        *from += static_cast<size_t>(found.position(0) + found.length(0));
        return found[1];
    }

    // The move the engine ponders on, once a ponder line after from shows it.
    std::string PonderMove(size_t from) {
        for (int wait = 0; wait < 200; ++wait) {
            std::smatch found;
            // The match results point into the searched string, so the tail needs a named copy
            // that outlives the search; a temporary would not compile. Starting at from keeps out
            // ponder lines printed before the engine's latest move.
            std::string rest = session.output().substr(from);
            if (std::regex_search(rest, found, PONDER_LINE)) return found[1];
            session.WaitFor("\n", 0.1, session.output().size());
        }
        return "";
    }

    // Returns the text between "static evaluation of " and " = ", or "" when no evaluation comes.
    // A FEN has blanks of its own, so only the " = " can mark its end.
    std::string EvalFen(size_t from) {
        session.Send("eval");
        if (!session.WaitFor("static evaluation of ", 10, from)) return "";
        // 21 is the length of "static evaluation of ", so start is the first character of the FEN.
        size_t start = session.output().find("static evaluation of ", from) + 21;
        session.WaitFor(" = ", 5, start);
        return session.output().substr(start, session.output().find(" = ", start) - start);
    }

    // GoogleTest builds a new fixture for each test, so no game or log carries over. Logging is on
    // because several tests look for ponder messages in the log.
    EngineSession session{"logfile=1\n"};
};

TEST_F(Pondering, HitAnswersFromTheRunningSearch) {
    size_t from = 0;
    std::string first = NextMove(&from);
    ASSERT_FALSE(first.empty()) << session.output();
    std::string expected = PonderMove(from);
    ASSERT_FALSE(expected.empty()) << session.output();
    session.Send("time 500");
    session.Send(expected);
    EXPECT_FALSE(NextMove(&from).empty());
    session.Send("quit");
    // The log is read only once the engine has ended, so that everything it wrote is there.
    session.WaitForExit();
    EXPECT_NE(session.LogText().find("Ponder hit!\n"), std::string::npos);
}

TEST_F(Pondering, PingIsAnsweredAtOnceAndThePonderSearchGoesOn) {
    size_t from = 0;
    ASSERT_FALSE(NextMove(&from).empty()) << session.output();
    std::string expected = PonderMove(from);
    ASSERT_FALSE(expected.empty()) << session.output();
    session.Send("ping 12");
    // The opponent's move has not been sent yet, so the pong has to come while the engine is still
    // waiting for it.
    ASSERT_TRUE(session.WaitFor("pong 12\n", 10, from)) << session.output();
    session.Send(expected);
    EXPECT_FALSE(NextMove(&from).empty());
    session.Send("quit");
    session.WaitForExit();
    EXPECT_NE(session.LogText().find("Ponder hit!\n"), std::string::npos);
}

TEST_F(Pondering, MissThinksAfresh) {
    size_t from = 0;
    ASSERT_FALSE(NextMove(&from).empty());
    std::string expected = PonderMove(from);
    ASSERT_FALSE(expected.empty());
    // Picks a legal Black reply other than the expected one: if the engine ponders on e7e5 it gets
    // d7d5, otherwise e7e5. No first move by White can prevent either.
    session.Send(expected == "e7e5" ? "d7d5" : "e7e5");
    EXPECT_FALSE(NextMove(&from).empty());
    session.Send("quit");
    session.WaitForExit();
    std::string log = session.LogText();
    EXPECT_NE(log.find("No Ponder hit!\n"), std::string::npos);
    // The search starts at the miss message, so a think logged earlier, such as the one for "go",
    // does not count.
    EXPECT_NE(log.find("think start, setting to ENGINE_THINKING\n", log.find("No Ponder hit!\n")), std::string::npos);
}

TEST_F(Pondering, IllegalMoveEndsThePonderSearchAndKeepsTheGame) {
    size_t from = 0;
    std::string first = NextMove(&from);
    ASSERT_FALSE(PonderMove(from).empty());
    session.Send("e2e5");
    ASSERT_TRUE(session.WaitFor("Illegal move: e2e5\n", 10, from));
    // The FEN must be the one after the engine's own move alone: neither the ponder move nor the
    // refused e2e5 may be left on the board.
    EXPECT_EQ(EvalFen(from), FenAfter({first}));
    session.Send("e7e5");
    EXPECT_FALSE(NextMove(&from).empty());
}

// One way to end a ponder search: the commands to send, and the position that "eval" must then
// show.
struct StopCase {
    const char* name;
    std::vector<std::string> lines;
    const char* fen;  // nullptr: the position after the engine's move, "": the start position
};

// Holds no session: the test body starts its own engine through StartPondering, once for each
// case.
class PonderStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(PonderStops, TakeThePonderMoveBackFirst) {
    EngineSession session("logfile=0\n");
    std::string first = StartPondering(session);
    ASSERT_FALSE(first.empty()) << session.output();
    for (const std::string& line : GetParam().lines) session.Send(line);
    session.Send("eval");
    ASSERT_TRUE(session.WaitFor("static evaluation of ", 10));
    session.WaitFor(" = ", 5, session.output().find("static evaluation of "));
    const char* wanted = GetParam().fen;
    // The null test must come first, since the next one reads the first character. "force" has
    // nullptr and expects the position after the engine's move, "undo" has "" and expects the
    // start position, and "setboard" brings its own FEN.
    std::string fen = wanted == nullptr ? FenAfter({first}) : *wanted == 0 ? FenAfter({}) : wanted;
    EXPECT_NE(session.output().find("static evaluation of " + fen + " = "), std::string::npos) << session.output();
}

// "undo" expects the start position, so the engine's move goes along with the ponder move. The
// "setboard" case sends a FEN ending in "0 1" but expects "0 0", the form in which the engine
// writes it back. Names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Commands, PonderStops,
                         ::testing::Values(StopCase{"force", {"force"}, nullptr},
                                           StopCase{"result", {"result 1-0 {adjourned}"}, nullptr},
                                           StopCase{"undo", {"undo"}, ""},
                                           StopCase{"new", {"new"}, ""},
                                           StopCase{"setboard", {"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"},
                                                    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 0"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(NoPondering, EasyNeverPondersAndNeitherDoesABookMove) {
    std::vector<std::string> books;
    for (const char* file : {"random1.bin", "random2.bin", "tourbook.bin", "mainbook.bin"}) {
        books.push_back(std::string(BELVANE_SOURCE_DIR) + "/data/" + file);
    }
    // The first round has no books and "easy"; the second has books and "hard", so there only the
    // book move can explain why no pondering follows.
    for (bool withBook : {false, true}) {
        EngineSession session("logfile=1\n", withBook ? books : std::vector<std::string>{});
        session.Start();
        std::vector<std::string> lines = {"xboard", "new", withBook ? "hard" : "easy", "level 0 1 0", "time 500", "go"};
        for (const std::string& line : lines) session.Send(line);
        ASSERT_TRUE(session.WaitFor("\nmove ", 20));
        session.Send("quit");
        session.WaitForExit();
        EXPECT_FALSE(std::regex_search(session.output(), PONDER_LINE)) << session.output();
        EXPECT_EQ(session.LogText().find("Pondering on"), std::string::npos);
        // Shows that the move came from a book exactly when books were given; without this the
        // second round could pass on a searched move.
        EXPECT_EQ(session.LogText().find("< book move ") != std::string::npos, withBook);
    }
}

}  // namespace

namespace {

TEST(PonderingChoices, UndoWhileThinkingTakesBackTheEnginesMoveAndReadsOn) {
    EngineSession session("logfile=0\n");
    session.Start();
    // 100000 hundredths are 1000 seconds, a clock long enough for the search to be still running
    // when "undo" arrives.
    for (const char* line : {"xboard", "new", "hard", "level 0 1 0", "time 100000", "e2e4"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor(" 3 ", 20));
    session.Send("undo");
    ASSERT_TRUE(session.WaitFor("\nmove ", 10));
    session.Send("eval");
    // Only the engine's reply is gone; the user's e2e4 stays on the board.
    ASSERT_TRUE(session.WaitFor("static evaluation of " + FenAfter({"e2e4"}) + " = ", 10)) << session.output();
}

// xboard sends "remove" when the user, on move, retracts a move: the ponder
// move goes, then the engine's reply and the user's move, and the engine
// goes on playing Black: it answers the user's next move.
TEST(PonderingChoices, RemoveWhilePonderingRetractsAWholeMoveAndPlaysOn) {
    EngineSession session("logfile=0\n");
    session.Start();
    for (const char* line : {"xboard", "new", "hard", "level 0 1 0", "time 500", "e2e4"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("\nmove ", 20)) << session.output();
    for (int wait = 0; wait < 200 && !std::regex_search(session.output(), PONDER_LINE); ++wait) {
        session.WaitFor("\n", 0.1, session.output().size());
    }
    // The loop above also ends when its rounds run out, so pondering has to be confirmed before
    // "remove" is sent.
    ASSERT_TRUE(std::regex_search(session.output(), PONDER_LINE)) << session.output();
    session.Send("remove");
    session.Send("eval");
    ASSERT_TRUE(session.WaitFor("static evaluation of " + FenAfter({}) + " = ", 10)) << session.output();
    // Everything before this point holds the engine's first move, which would satisfy the next
    // wait at once.
    const size_t mark = session.output().size();
    session.Send("time 500");
    session.Send("d2d4");
    ASSERT_TRUE(session.WaitFor("\nmove ", 20, mark)) << session.output().substr(mark);
    EXPECT_EQ(session.output().find("Illegal move", mark), std::string::npos) << session.output().substr(mark);
}

TEST(PonderingChoices, AnalyzeWhilePonderingAnalysesTheGameWithoutThePonderMove) {
    EngineSession session("logfile=0\n");
    std::string first = StartPondering(session);
    ASSERT_FALSE(first.empty()) << session.output();
    // Marks where the game output ends, so the last check can demand that no move is played from
    // "analyze" onwards.
    size_t analysisStart = session.output().size();
    session.Send("analyze");
    ASSERT_TRUE(session.WaitFor(" 2 ", 20, analysisStart));
    session.Send("exit");
    session.Send("eval");
    ASSERT_TRUE(session.WaitFor("static evaluation of " + FenAfter({first}) + " = ", 10)) << session.output();
    EXPECT_EQ(session.output().find("\nmove ", analysisStart), std::string::npos);
}

}  // namespace
