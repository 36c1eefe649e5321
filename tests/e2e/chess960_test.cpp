// Chess960 through the real binary: UCI_Chess960 and xboard's variant
// fischerandom, castling read and written in each dialect's form, FEN in
// both castling forms, no book, and standard chess back after it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/engine_session.h"

namespace {

constexpr char NO_LOG[] = "logfile=0\n";
// Castling is White's only mate in one: c1h1 (O-O), king to g1 and rook to f1.
constexpr char CASTLING_MATES[] = "4R3/8/7N/8/8/5k2/7B/2K4R w K - 0 1";

std::vector<std::string> BookFiles() {
    std::vector<std::string> files;
    for (const char* file : {"random1.bin", "random2.bin", "tourbook.bin", "mainbook.bin"}) {
        files.push_back(std::string(BELVANE_SOURCE_DIR) + "/data/" + file);
    }
    return files;
}

// What a whole scripted session prints after the start-up prompt.
std::string Reply(const std::vector<std::string>& lines) {
    // RunSession sends no quit; it closes the engine's input after the last line and waits for the
    // exit, so the output is complete here.
    const std::string output = RunSession(NO_LOG, lines);
    return output.substr(output.find("> ") + 2);
}

// Unlike Reply, this puts the books in the working folder, ends the session with quit and keeps
// the start-up text in what it returns.
std::string ReplyWithBook(const std::vector<std::string>& lines) {
    EngineSession session(NO_LOG, BookFiles());
    session.Start();
    for (const std::string& line : lines) session.Send(line);
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(30), 0);
    return session.output();
}

// The option goes in front because the engine takes its input in order and must know the castling
// dialect before it reads a position. The list is taken by value, so the caller's copy stays as it
// was.
std::vector<std::string> Uci960(std::vector<std::string> lines) {
    lines.insert(lines.begin(), {"uci", "setoption name UCI_Chess960 value true"});
    return lines;
}

std::vector<std::string> Xboard(std::vector<std::string> lines) {
    lines.insert(lines.begin(), "xboard");
    return lines;
}

TEST(UciChess960, CastlingIsWrittenAsTheKingTakingItsRook) {
    // White's king is on c1 and the castling rook on h1, so the move is named c1h1, although the
    // king lands on g1.
    const std::string reply = Reply(Uci960({std::string("position fen ") + CASTLING_MATES, "go depth 2"}));
    EXPECT_NE(reply.find("score mate 1"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\nbestmove c1h1\n"), std::string::npos) << reply;
}

// Each move list ends in a move that must be refused, and the message naming it shows how far the
// list was played. After g1b1 the king is on c1 and the rook on d1, so c1d1 would take White's own
// rook. In the second position b1g1 names the square the king lands on instead of the rook's, h1,
// and is refused too.
TEST(UciChess960, CastlingIsReadAsTheKingTakingItsRook) {
    // Both sides castle: White on the queen side, the king passing its
    // rook's square; Black on the king side, the king staying on g8.
    const std::string reply = Reply(Uci960({"position fen 1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1 moves g1b1 g8h8 c1d1",
                                            "position fen rk5r/8/8/8/8/8/8/RK5R w KQkq - 0 1 moves b1g1",
                                            "go depth 1"}));
    EXPECT_NE(reply.find("info string illegal move c1d1: the moves after it are not played\n"), std::string::npos)
        << reply;
    EXPECT_NE(reply.find("info string illegal move b1g1: the moves after it are not played\n"), std::string::npos)
        << reply;
    EXPECT_EQ(reply.find("illegal move g1b1"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("illegal move g8h8"), std::string::npos) << reply;
}

// The books are present and the first test of book_test.cpp gets a book move from this same
// placement, so an output without one shows that Chess960 keeps the book out. Any well-formed
// bestmove will do, since a search may choose freely.
TEST(UciChess960, StartPositionTakesNoBookMove) {
    const std::string output = ReplyWithBook(Uci960({"position startpos", "go wtime 60000 btime 60000"}));
    EXPECT_EQ(output.find("book move"), std::string::npos) << output;
    EXPECT_TRUE(std::regex_search(output, std::regex("\nbestmove [a-h][1-8][a-h][1-8]"))) << output;
}

// The rights HAha name the rooks' files. Without UCI_Chess960 this form is refused, though the
// same placement with KQkq is ordinary chess.
TEST(UciChess960, StandardChessRefusesShredderFen) {
    const std::string reply = Reply({"uci", "position fen r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1"});
    EXPECT_NE(reply.find("info string illegal position r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1: the position is "
                         "unchanged\n"),
              std::string::npos)
        << reply;
}

TEST(XboardChess960, CastlingIsReadAsOOAndOntoTheRookAndFenKeepsItsForm) {
    const std::string reply =
        Reply(Xboard({"variant fischerandom", "setboard 1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "eval", "O-O-O",
                      "h8h7", "eval", "setboard rk5r/8/8/8/8/8/8/RK5R b KQkq - 0 1", "b8a8", "eval"}));
    EXPECT_NE(reply.find("static evaluation of 1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 0 = "), std::string::npos) << reply;
    // O-O-O put the king on c1 and the rook on d1. h8h7 then cost Black the right of the h rook,
    // so of HBhb only b is left.
    EXPECT_NE(reply.find("static evaluation of 1r4k1/7r/8/8/8/8/8/2KR3R w b - 0 0 = "), std::string::npos) << reply;
    // b8a8 is Black's king taking its own rook: the king goes to c8 and the rook to d8. White's
    // rights stay in the KQ form in which they were given.
    EXPECT_NE(reply.find("static evaluation of 2kr3r/8/8/8/8/8/8/RK5R w KQ - 0 0 = "), std::string::npos) << reply;
    EXPECT_EQ(reply.find("Illegal"), std::string::npos) << reply;
}

// This is the position that UCI answers with c1h1; in xboard's dialect the same move is printed as
// O-O.
TEST(XboardChess960, EngineCastlesAsOO) {
    const std::string reply =
        Reply(Xboard({"variant fischerandom", std::string("setboard ") + CASTLING_MATES, "sd 2", "go"}));
    EXPECT_NE(reply.find("\nmove O-O\n"), std::string::npos) << reply;
}

// The right K belongs to the rook on h1, but the other rook stands on f1, where the castling rook
// would land. For O-O-O there is no right at all. Even with its check sign it must be taken as a
// move and called illegal, not an unknown command.
TEST(XboardChess960, IllegalCastlingIsAnIllegalMove) {
    const std::string reply =
        Reply(Xboard({"variant fischerandom", "setboard 4k3/8/8/8/8/8/8/4KR1R w K - 0 1", "O-O", "O-O-O+"}));
    EXPECT_EQ(reply, "Illegal move: O-O\nIllegal move: O-O-O+\n");
}

TEST(XboardChess960, NewBringsBackStandardChess) {
    const std::string reply =
        Reply(Xboard({"variant fischerandom", "new", "setboard r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1",
                      "setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", "e1g1", "eval"}));
    // Everything before the evaluation is compared exactly: the HAha position is refused and O-O
    // is no longer understood. The KQkq position and e1g1 pass in silence, and the evaluation
    // below shows that e1g1 castled.
    EXPECT_EQ(reply.substr(0, reply.find("static")),
              "tellusererror Illegal position\nError (unknown command): O-O\n");
    EXPECT_NE(reply.find("static evaluation of r3k2r/8/8/8/8/8/8/R4RK1 b kq - 0 0"), std::string::npos) << reply;
}

// The variant line itself prints nothing, and O-O is as unknown afterwards as it is in standard
// chess.
TEST(XboardChess960, OtherVariantsAreNotEntered) {
    EXPECT_EQ(Reply(Xboard({"variant crazyhouse", "O-O"})), "Error (unknown command): O-O\n");
}

}  // namespace
