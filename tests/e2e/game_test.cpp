// The game commands through the real binary: moves, draws, undo, set-up, perft and eval.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/keys.h"
#include "tests/e2e/engine_session.h"

namespace {

// Settings for sessions that need no log file. Tests that read the log or want kibitz lines pass
// their own settings text instead.
constexpr char NO_LOG[] = "logfile=0\n";

std::vector<std::string> Xboard(std::vector<std::string> lines) {
    lines.insert(lines.begin(), "xboard");
    return lines;
}

// Returns everything after the first "> " of a whole session's output. Comparing this with
// EXPECT_EQ therefore also fails on any extra line the engine prints, so a command the test
// expects to be silent is checked as well.
std::string Reply(const std::vector<std::string>& lines) {
    std::string output = RunSession(NO_LOG, Xboard(lines));
    size_t start = output.find("> ");
    return output.substr(start + 2);
}

// ParseFen has to run first, since the key is computed from the position it fills. The key is
// padded with zeros to eight hex digits, as the eval line prints it.
std::string KeyText(const char* fen) {
    Position position;
    ParseFen(fen, position, nullptr);
    char text[16];
    std::snprintf(text, sizeof text, "%08X", ComputeKey(position, nSideToMove));
    return text;
}

// The position is given twice because the engine writes its counters differently from the input: a
// FEN set up with "0 1" is printed with "0 0". writtenFen is the text expected in the output, fen
// the one the key is computed from.
std::string EvalLine(const char* writtenFen, int score, const char* fen) {
    return std::string("static evaluation of ") + writtenFen + " = " + std::to_string(score) + ", sig = " +
           KeyText(fen) + "\n";
}

// The log is read after the engine has ended, so it is complete. A pawn move without a capture
// leaves 32 pieces, equal material and a fifty-move count of 0.
TEST(GameCommands, OpponentMovesAreLoggedWithTheMaterial) {
    EngineSession session("logfile=1\n");
    session.Start();
    for (const char* line : {"xboard", "force", "e2e4", "quit"}) session.Send(line);
    ASSERT_EQ(session.WaitForExit(), 0);
    EXPECT_NE(session.LogText().find("< move accepted: e2e4, nFifty=0\npieces = 32, twWhite = 4030, twBlack = 4030\n"),
              std::string::npos);
}

TEST(GameCommands, MovesMatchTheirTextIgnoringCaseAndTrailingCharacters) {
    const char* fen = "2k5/4P3/8/8/8/8/8/4K3 w - - 0 1";
    std::string reply = Reply({std::string("setboard ") + fen, "e7e8", "e7e8q", "undo", "E7E8Q", "undo", "e7e8n",
                               "undo", "e1d2+", "eval"});
    // Only the knight promotion leaves too little material to mate.
    EXPECT_EQ(reply.substr(0, reply.find("static")),
              "Illegal move: e7e8\n1/2-1/2 {Draw by Insufficient Material}\n");
    // The king on d2 with Black to move proves that "e1d2+" was played despite its "+", and the
    // pawn on e7 that each promotion was undone.
    EXPECT_NE(reply.find("static evaluation of 2k5/4P3/8/8/8/8/3K4/8 b - - 0 0"), std::string::npos);
}

TEST(GameCommands, UndoTakesBackOnePly) {
    std::string reply = Reply({"force", "e2e4", "e7e5", "undo", "undo", "eval", "undo"});
    EXPECT_EQ(reply, EvalLine("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0", 0, START_FEN) +
                         "No moves to undo!\n");
}

// xboard's "remove" (the user retracts a move) takes back a ply of each
// side; with one ply recorded it takes back that one.
TEST(GameCommands, RemoveTakesBackAMoveOfEachSide) {
    // After "remove" White is to move again, so the second e2e4 is legal; had only e7e5 gone, it
    // would be Black's turn. rfind from position 0 giving 0 means that the reply starts with this
    // text.
    EXPECT_EQ(Reply({"new", "force", "e2e4", "e7e5", "remove", "e2e4", "eval"}).rfind(
                  "static evaluation of rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 0 = ", 0),
              0u);
    EXPECT_EQ(Reply({"new", "force", "e2e4", "remove", "eval", "remove"}),
              EvalLine("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0", 0, START_FEN) +
                  "No moves to undo!\n");
}

// The last of lines is the move that brings the draw, and announcement is the whole reply
// expected.
struct DrawCase {
    const char* name;
    std::vector<std::string> lines;
    const char* announcement;
};

class Draws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Draws, AreAnnouncedAfterTheOpponentsMove) {
    std::vector<std::string> lines = GetParam().lines;
    // A first session without the last move shows that the draw is not announced too early.
    std::string before = Reply(std::vector<std::string>(lines.begin(), lines.end() - 1));
    EXPECT_EQ(before.find("1/2-1/2"), std::string::npos);
    EXPECT_EQ(Reply(lines), GetParam().announcement);
}

// The ninth ply repeats the position after plies 1 and 5, its third occurrence. The rook move
// takes the fifty-move count from 99 to 100 plies. The king's capture on d2 leaves bare kings.
INSTANTIATE_TEST_SUITE_P(
    Cases, Draws,
    ::testing::Values(
        DrawCase{"repetition",
                 {"force", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3"},
                 "1/2-1/2 {Draw by Repetition}\n"},
        DrawCase{"fiftyMoves", {"setboard 4k3/8/8/8/8/8/8/R3K3 w - - 99 1", "a1a2"},
                 "1/2-1/2 {Draw by 50-move rule}\n"},
        DrawCase{"material", {"setboard 4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2"},
                 "1/2-1/2 {Draw by Insufficient Material}\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The FEN claims White's queenside castling, but the only rook is on h1. Unlike the positions in
// the next test, this refusal drops the game: e2e4 is gone and the start position is back.
TEST(GameCommands, RejectedPositionLeavesTheStartPosition) {
    std::string reply = Reply({"force", "e2e4", "setboard 4k3/8/8/8/8/8/8/4K2R w Q - 0 1", "eval"});
    EXPECT_EQ(reply, "tellusererror Illegal position\n" +
                         EvalLine("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0", 0, START_FEN));
}

// A position no game can reach is refused and changes nothing: the game
// after 1. e4 goes on, and the engine still plays Black.
TEST(GameCommands, UnreachablePositionsAreRefusedAndTheGameStaysAsItWas) {
    const char* positions[] = {"8/8/8/8/8/8/8/4K3 w - - 0 1",     // no black king
                               "4k3/8/8/8/8/8/K7/4K3 w - - 0 1",  // two white kings
                               "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",  // a pawn on the last rank
                               "4k3/8/8/8/8/8/8/p3K3 b - - 0 1",  // a pawn on the first rank
                               "4k3/8/8/8/8/8/4R3/4K3 w - - 0 1",  // Black not to move, in check
                               // more promoted pieces than missing pawns
                               "qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1"};
    // Only the start of the reply is compared, up to the score. The e3 square and Black to move
    // show that the game after e2e4 was kept.
    const std::string expected = "tellusererror Illegal position\nstatic evaluation of "
                                 "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 0 = ";
    for (const char* fen : positions) {
        for (const char* command : {"setboard ", "loadfen "}) {
            std::string reply = Reply({"force", "e2e4", std::string(command) + fen, "eval"});
            EXPECT_EQ(reply.substr(0, expected.size()), expected) << command << fen;
        }
    }
    // This session leaves out "force", which would keep the engine from answering e2e4.
    EngineSession session(NO_LOG);
    session.Start();
    for (const char* line : {"xboard", "new", "setboard 8/8/8/8/8/8/8/4K3 w - - 0 1", "e2e4"}) session.Send(line);
    EXPECT_TRUE(session.WaitFor("\nmove ")) << session.output();
}

TEST(GameCommands, LoadfenSetsUpLikeSetboard) {
    const char* fen = "r3k2r/8/8/8/4Pp2/8/8/R3K2R b KQkq e3 0 1";
    std::string a = Reply({std::string("setboard ") + fen, "eval"});
    std::string b = Reply({std::string("loadfen ") + fen, "eval"});
    EXPECT_EQ(a, b);
    // Two identical error replies would pass the comparison above, so this checks that the
    // position was really set up, with its castling rights and en passant square.
    EXPECT_NE(a.find("static evaluation of r3k2r/8/8/8/4Pp2/8/8/R3K2R b KQkq e3 0 0"), std::string::npos);
}

TEST(GameCommands, PerftCountsTheGamePosition) {
    std::string reply = Reply({"perft 3", "force", "e2e4", "perft 1"});
    // The 16 characters reach into the word after the count, so a longer number starting with 8902
    // would fail. The time varies and is not compared.
    EXPECT_EQ(reply.substr(0, 16), "perft 3 = 8902 i");
    EXPECT_NE(reply.find("perft 1 = 20 in time "), std::string::npos);
}

TEST(GameCommands, EvalShowsWhitesPointOfViewAndTheKey) {
    // White is a knight up; with Black to move the score stays positive.
    const char* fen = "4k3/8/8/8/8/8/8/1N2K3 b - - 0 1";
    std::string reply = Reply({std::string("setboard ") + fen, "eval"});
    std::string prefix = "static evaluation of 4k3/8/8/8/8/8/8/1N2K3 b - - 0 0 = ";
    ASSERT_EQ(reply.substr(0, prefix.size()), prefix);
    // King and knight against king is a material draw without tablebases.
    EXPECT_EQ(reply, EvalLine("4k3/8/8/8/8/8/8/1N2K3 b - - 0 0", 0, fen));
    std::string pawnUp = Reply({"setboard 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", "eval"});
    // stoi stops at the comma after the score. A score from the side to move's view would be
    // negative here, as Black is to move and a pawn down.
    int score = std::stoi(pawnUp.substr(pawnUp.find(" = ") + 3));
    EXPECT_GT(score, 50);
}

// The message needs kibitz=1, so this test calls RunSession itself: Reply always uses NO_LOG.
TEST(GameCommands, ResultStopsPlayingAndSaysGoodGameWithKibitz) {
    std::string output = RunSession("kibitz=1\n", {"xboard", "result 1-0 {White mates}"});
    EXPECT_NE(output.find("tellics kibitz Good Game!\n"), std::string::npos);
}

}  // namespace
