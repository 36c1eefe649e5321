// UCI's debugging commands through the real binary: "d", "eval", "go perft
// N" and "bench", beside the protocol's commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/search.h"
#include "tests/e2e/engine_session.h"

namespace {

// Settings text the engine is started with in these tests.
constexpr char NO_LOG[] = "logfile=0\n";
// White has nine legal moves here: four promotions on e8 and five king moves from e1. That makes
// the expected perft counts easy to check by hand.
constexpr char PROMOTION[] = "position fen 8/4P3/8/8/8/8/k7/4K3 w - - 0 1";

// What a whole UCI session prints after the handshake.
std::string Reply(const std::vector<std::string>& lines) {
    // "uci" has to go first, because the first command chooses the protocol.
    std::vector<std::string> session = {"uci"};
    session.insert(session.end(), lines.begin(), lines.end());
    const std::string output = RunSession(NO_LOG, session);
    const size_t handshake = output.find("uciok\n");
    // The 6 is the length of "uciok" and its newline. Without a handshake the whole output comes
    // back, so the failed comparison shows what was printed instead.
    return handshake == std::string::npos ? output : output.substr(handshake + 6);
}

TEST(UciDebug, DShowsTheBoardItsFenAndKey) {
    // The whole reply is compared, so a change to the drawing, the FEN fields or the key fails
    // here. The FEN names e3 after the double step although no black pawn stands beside e4 to
    // take.
    EXPECT_EQ(Reply({"position startpos moves e2e4", "d"}),
              "\n"
              " +---+---+---+---+---+---+---+---+\n"
              " | r | n | b | q | k | b | n | r | 8\n"
              " +---+---+---+---+---+---+---+---+\n"
              " | p | p | p | p | p | p | p | p | 7\n"
              " +---+---+---+---+---+---+---+---+\n"
              " |   |   |   |   |   |   |   |   | 6\n"
              " +---+---+---+---+---+---+---+---+\n"
              " |   |   |   |   |   |   |   |   | 5\n"
              " +---+---+---+---+---+---+---+---+\n"
              " |   |   |   |   | P |   |   |   | 4\n"
              " +---+---+---+---+---+---+---+---+\n"
              " |   |   |   |   |   |   |   |   | 3\n"
              " +---+---+---+---+---+---+---+---+\n"
              " | P | P | P | P |   | P | P | P | 2\n"
              " +---+---+---+---+---+---+---+---+\n"
              " | R | N | B | Q | K | B | N | R | 1\n"
              " +---+---+---+---+---+---+---+---+\n"
              "   a   b   c   d   e   f   g   h\n"
              "\n"
              "Fen: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 0\n"
              "Key: 96079F82\n");
}

// During a search "d" shows the board at once; the search goes on to its
// "stop".
TEST(UciDebug, DDuringASearchLeavesItRunning) {
    // Reply only returns finished output, so a live session is used to send "d" while the search
    // runs.
    EngineSession session(NO_LOG);
    session.Start();
    for (const char* line : {"uci", "position startpos", "go infinite"}) session.Send(line);
    // A depth 3 line proves that the search is under way before "d" is sent.
    ASSERT_TRUE(session.WaitFor("info depth 3 ")) << session.output();
    session.Send("d");
    ASSERT_TRUE(session.WaitFor("\nKey: ")) << session.output();
    // The board's place in the output is kept so that the wait after "stop" looks for a best move
    // only behind it.
    const size_t board = session.output().find("Key: ");
    // A best move at this point would mean that "d" had ended the infinite search.
    EXPECT_EQ(session.output().find("bestmove"), std::string::npos) << session.output();
    session.Send("stop");
    ASSERT_TRUE(session.WaitFor("bestmove ", 10, board)) << session.output();
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(), 0);
}

// The same line as xboard's "eval" prints for the same position.
TEST(UciDebug, EvalPrintsTheLineOfXboardsEval) {
    const std::string xboard = RunSession(NO_LOG, {"xboard", "setboard 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", "eval"});
    // Everything before the evaluation line belongs to the xboard dialogue and is cut off. The
    // rest is compared to its end, so "eval" must stay the last command in both sessions.
    const size_t line = xboard.find("static evaluation of ");
    ASSERT_NE(line, std::string::npos) << xboard;
    EXPECT_EQ(Reply({"position fen 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", "eval"}), xboard.substr(line));
}

TEST(UciDebug, GoPerftSplitsTheCountByMoveThenGivesTheTotal) {
    // Black's king has five moves and White answers each with two pawn moves or four king moves,
    // so every line shows 6 and the total is 5 * 6 = 30. The moves are expected in the engine's
    // own order.
    EXPECT_EQ(Reply({"position fen 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", "go perft 2"}),
              "e8f8: 6\n"
              "e8e7: 6\n"
              "e8d8: 6\n"
              "e8f7: 6\n"
              "e8d7: 6\n"
              "\n"
              "Nodes searched: 30\n"
              "\n");
    // At depth 1 each root move counts once, and each promotion piece is a move of its own: 4 + 5
    // = 9.
    EXPECT_EQ(Reply({PROMOTION, "go perft 1"}),
              "e7e8q: 1\ne7e8r: 1\ne7e8b: 1\ne7e8n: 1\ne1e2: 1\ne1f1: 1\ne1d1: 1\ne1f2: 1\ne1d2: 1\n"
              "\n"
              "Nodes searched: 9\n"
              "\n");
}

TEST(UciDebug, GoPerftNeedsADepth) {
    const std::string refused = "info string go perft needs a depth of 1 to 50\n";
    // The four bad depths are a missing one, one below the range, a word and one above the range.
    // Each gets exactly one refusal and no count.
    EXPECT_EQ(Reply({PROMOTION, "go perft", "go perft 0", "go perft two", "go perft 51"}),
              refused + refused + refused + refused);
}

// "bench" in a session runs the bench on one thread and the session's
// table; with the default table its count is the signature's. Afterwards
// the game is a new one, and a "go" searches and reports as before.
TEST(UciDebug, BenchRunsInTheSessionAndLeavesANewGame) {
    // No "position" is sent, so the board that "d" draws is the one the bench leaves behind.
    const std::string reply = Reply({"setoption name Threads value 2", "bench 2", "d", "go depth 1", "isready"});
    EXPECT_NE(reply.find("depth 2, 30 positions, "), std::string::npos) << reply;
    EXPECT_EQ(reply.find("threads: "), std::string::npos) << reply;
    // Depth 2 is the line to look for, because the later "go depth 1" prints a depth 1 line of its
    // own.
    EXPECT_EQ(reply.find("info depth 2"), std::string::npos) << "the bench's searches report nothing: " << reply;
    // The board follows the bench's last line directly, with nothing printed between them.
    EXPECT_NE(reply.find(" nps\n\n +---"), std::string::npos) << reply;
    EXPECT_NE(reply.find("Fen: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0\n"), std::string::npos)
        << reply;
    EXPECT_NE(reply.find("\ninfo depth 1 "), std::string::npos) << reply;
    EXPECT_NE(reply.find("\nbestmove "), std::string::npos) << reply;
    EXPECT_NE(reply.find("\nreadyok\n"), std::string::npos) << reply;
}

TEST(UciDebug, BenchRefusesBadArguments) {
    // In turn: a depth of 0, a good depth with 0 threads, and one argument too many. The upper
    // thread limit is asked from the search code, so the expected text follows it.
    EXPECT_EQ(Reply({"bench 0", "bench 3 0", "bench 1 1 1"}),
              "info string bench: depth must be 1 to 50\n"
              "info string bench: threads must be 1 to " + std::to_string(MaxSearchThreads()) +
                  "\n"
                  "info string bench takes a depth and a number of threads\n");
}

}  // namespace
