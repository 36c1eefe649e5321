// UCI dialogues through the real binary: the handshake, options, positions,
// every "go" limit, stop, ponder and ponderhit, readiness during a search,
// mate scores, no legal move, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/engine_session.h"

namespace {

// Default settings text of UciReply and UciSession::Start; a test about option defaults passes its
// own.
constexpr char NO_LOG[] = "logfile=0\n";
// Group 1 is the move or "(none)", group 3 the ponder move if there is one. The newlines at both
// ends make it match only a complete line: "\nbestmove e7e8q\n" gives e7e8q, while a line still
// being received gives nothing.
const std::regex BEST_MOVE(
    R"(\nbestmove ([a-h][1-8][a-h][1-8][qrbn]?|\(none\))( ponder ([a-h][1-8][a-h][1-8][qrbn]?))?\n)");

std::vector<std::string> BookFiles() {
    std::vector<std::string> files;
    for (const char* file : {"random1.bin", "random2.bin", "tourbook.bin", "mainbook.bin"}) {
        // Paths start at the source directory, so the books are found whatever folder the test
        // runs in.
        files.push_back(std::string(BELVANE_SOURCE_DIR) + "/data/" + file);
    }
    return files;
}

// What a whole scripted session prints after the start-up prompt.
std::string UciReply(const std::vector<std::string>& lines, const char* settings = NO_LOG) {
    std::string output = RunSession(settings, lines);
    const size_t prompt = output.find("> ");
    // Only the first prompt is cut off, with its two characters. What follows it stays, including
    // the newline that the engine prints before its "id" lines. Without a prompt the whole output
    // is returned.
    return prompt == std::string::npos ? output : output.substr(prompt + 2);
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes one character after each hit, so overlapping occurrences count too: "aa"
    // is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::string BestMoveOf(const std::string& output) {
    std::smatch found;
    // Gives the first complete best move in the text, "(none)" when the engine had no legal move,
    // and an empty string when no such line is found.
    return std::regex_search(output, found, BEST_MOVE) ? std::string(found[1]) : "";
}

// An engine in UCI mode, handshake done.
class UciSession : public ::testing::Test {
protected:
    // Must come before Send, WaitFor, Mark and Since, which all use the session made here. The
    // mark stays at 0, so until the first Mark a test's Since includes the start-up output and the
    // handshake.
    void Start(const char* settings = NO_LOG, const std::vector<std::string>& files = {}) {
        session = std::make_unique<EngineSession>(settings, files);
        session->Start();
        session->Send("uci");
        ASSERT_TRUE(session->WaitFor("uciok\n"));
    }
    void Send(const std::string& line) { session->Send(line); }
    // Looks only from the mark onwards, so an answer printed before the last Mark can't satisfy
    // the wait.
    bool WaitFor(const std::string& text, double seconds = 20) { return session->WaitFor(text, seconds, mark); }
    // Waits for a whole "bestmove" line after the mark.
    bool WaitForBestMove(double seconds = 20) {
        if (!WaitFor("bestmove", seconds)) return false;
        // Output can arrive in pieces, so a second wait looks for the newline that ends this very
        // line. Each wait has the full time limit, which makes the longest total twice the seconds
        // given.
        return session->WaitFor("\n", seconds, session->output().find("bestmove", mark));
    }
    // The output since the last Mark.
    std::string Since() { return session->output().substr(mark); }
    // Call this before sending a command whose answer looks like an earlier one; otherwise the old
    // "bestmove" would end the next wait at once.
    void Mark() { mark = session->output().size(); }
    // Ends every test of the fixture by quitting the engine and checking its exit code, so the
    // tests don't send "quit" themselves. A test that never made a session has nothing to end.
    void TearDown() override {
        if (!session) return;
        session->Send("quit");
        EXPECT_EQ(session->WaitForExit(), 0);
    }

    std::unique_ptr<EngineSession> session;
    // Offset into the session's output where WaitFor and Since begin to look.
    size_t mark = 0;
};

TEST(UciHandshake, StartsOnALineOfItsOwnAndListsTheOptions) {
    // The hash size and thread count from the settings must come back as the defaults of the Hash
    // and Threads options.
    const std::string reply = UciReply({"uci", "isready"}, "logfile=0\nhashsize=64\nthreads=2\n");
    // The leading newline closes the line the prompt stands on. The thread maximum depends on the
    // machine: 256 with 16 hardware threads, 384 with 384 of them. Every other line is fixed text,
    // so adding, moving or changing an option means changing this list.
    EXPECT_EQ(reply,
              "\nid name Belvane 0.85.0\n"
              "id author the Belvane developers\n"
              "option name Hash type spin default 64 min 1 max 4095\n"
              "option name Clear Hash type button\n"
              "option name Threads type spin default 2 min 1 max " +
                  std::to_string(std::max(256u, std::thread::hardware_concurrency())) +
                  "\n"
                  "option name MultiPV type spin default 1 min 1 max 250\n"
                  "option name Ponder type check default false\n"
                  "option name OwnBook type check default true\n"
                  "option name GaviotaTbPath type string default <empty>\n"
                  "option name GaviotaTbCompression type spin default 4 min 0 max 9\n"
                  "option name SyzygyPath type string default <empty>\n"
                  "option name SyzygyProbeDepth type spin default 1 min 1 max 100\n"
                  "option name Syzygy50MoveRule type check default true\n"
                  "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n"
                  "option name Log type check default false\n"
                  "option name UCI_LimitStrength type check default false\n"
                  "option name UCI_Elo type spin default 1500 min 800 max 1900\n"
                  "option name Strength Seed type spin default 0 min 0 max 2147483647\n"
                  "option name UCI_Chess960 type check default false\n"
                  "uciok\n"
                  "readyok\n");
}

TEST(UciHandshake, OnlyAFirstUciCommandChoosesUci) {
    // "xboard" comes first and settles the protocol, so the later "uci" must not start a
    // handshake.
    const std::string reply = UciReply({"xboard", "uci"});
    EXPECT_EQ(reply.find("uciok"), std::string::npos) << reply;
}

struct DialogueCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Sent after "uci", which the test itself puts in front.
    std::vector<std::string> lines;
    const char* pattern;  // the reply after the handshake matches it
};

class Dialogues : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogues, AnswerAsFrontEndsExpect) {
    std::vector<std::string> lines = {"uci"};
    lines.insert(lines.end(), GetParam().lines.begin(), GetParam().lines.end());
    const std::string reply = UciReply(lines);
    const std::string afterHandshake = reply.substr(reply.find("uciok\n") + 6);
    // The pattern must match the complete reply, down to the last newline, so an unexpected extra
    // line fails the case. A dot doesn't match a newline, so ".*\n" stands for the rest of one
    // line.
    EXPECT_TRUE(std::regex_match(afterHandshake, std::regex(GetParam().pattern))) << afterHandshake;
}

// Scores are seen from the side to move: Ra8 against the shut-in king is "mate 1" for White, and
// "mate -1" for Black when "searchmoves" leaves only a move that allows it. With no legal move the
// reply is "(none)" without an info line. After e2e4 a best move from rank 7 shows that Black is
// to move, so the earlier position survived the bad input. In the long case, "<empty>" and the
// lower-case "hash" with trailing spaces are accepted, so they print nothing.
INSTANTIATE_TEST_SUITE_P(
    Uci, Dialogues,
    ::testing::Values(
        DialogueCase{"depthLimit",
                     {"position startpos moves e2e4 e7e5", "go depth 3"},
                     "(info depth [123] seldepth \\d+ score cp -?\\d+( (lower|upper)bound)? nodes \\d+ nps \\d+ "
                     "time \\d+ pv( [a-h][1-8][a-h][1-8])+\n)+"
                     "bestmove [a-h][1-8][a-h][1-8]( ponder [a-h][1-8][a-h][1-8])?\n"},
        DialogueCase{"whiteMatesInOne",
                     {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go depth 4"},
                     "(info .*\n)*info depth \\d+ seldepth \\d+ score mate 1 .* pv a1a8\nbestmove a1a8\n"},
        DialogueCase{"matedSideSeesMateAgainstIt",
                     {"position fen 6k1/5ppp/8/8/8/8/n4PPP/R5K1 b - - 0 1", "go depth 4 searchmoves a2b4"},
                     "(info .*\n)*info depth \\d+ seldepth \\d+ score mate -1 .* pv a2b4 a1a8\n"
                     "bestmove a2b4 ponder a1a8\n"},
        DialogueCase{"checkmated",
                     {"position fen R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "go depth 5"},
                     "bestmove \\(none\\)\n"},
        DialogueCase{"stalemated",
                     {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go wtime 1000 btime 1000"},
                     "bestmove \\(none\\)\n"},
        DialogueCase{"searchMovesLimitTheRoot",
                     {"position startpos", "go depth 4 searchmoves a2a3 h2h4"},
                     "(info .*\n)+bestmove (a2a3|h2h4)( ponder \\S+)?\n"},
        DialogueCase{"severalLines",
                     {"setoption name MultiPV value 3", "position startpos", "go depth 2"},
                     "(info depth 1 .*multipv 1 .*\ninfo depth 1 .*multipv 2 .*\ninfo depth 1 .*multipv 3 .*\n)"
                     "(info depth 2 .*multipv 1 .*\ninfo depth 2 .*multipv 2 .*\ninfo depth 2 .*multipv 3 .*\n)"
                     "bestmove \\S+( ponder \\S+)?\n"},
        DialogueCase{"nodeLimit",
                     {"position startpos", "go nodes 3000"},
                     "(info .*\n)+bestmove \\S+( ponder \\S+)?\n"},
        DialogueCase{"illegalMoveEndsTheList",
                     {"position startpos moves e2e4 e2e4 e7e5", "go depth 1"},
                     "info string illegal move e2e4: the moves after it are not played\n"
                     "(info depth 1 .*\n)+bestmove [a-h]7[a-h][56]\n"},
        DialogueCase{"garbageFenChangesNothing",
                     {"position startpos moves e2e4", "position fen nonsense", "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
                      "go depth 1"},
                     "info string illegal position nonsense: the position is unchanged\n"
                     "info string illegal position 8/8/8/8/8/8/8/8 w - - 0 1: the position is unchanged\n"
                     "(info depth 1 .*\n)+bestmove [a-h]7[a-h][56]\n"},
        DialogueCase{"badTokensAndCommands",
                     {"go wtime x depth 1", "frobnicate", "position", "setoption name Hash value 0",
                      "setoption name Hash value lots", "setoption name Nonsense value 1",
                      "setoption name Threads value 0", "setoption name GaviotaTbPath value /no/such/folder",
                      "setoption name GaviotaTbPath value <empty>", "setoption name hash value 16  ",
                      "setoption name Ponder value maybe", "isready"},
                     "info string go wtime: not a number; the move is searched to depth 1\n"
                     "(info .*\n)+bestmove \\S+( ponder \\S+)?\n"
                     "info string unknown command frobnicate, ignored\n"
                     "info string position : neither startpos nor fen FEN\n"
                     "info string option Hash: value \"0\" refused, nothing changed\n"
                     "info string option Hash: value \"lots\" refused, nothing changed\n"
                     "info string unknown option \"Nonsense\"\n"
                     "info string option Threads: value \"0\" refused, nothing changed\n"
                     "info string option GaviotaTbPath: value \"/no/such/folder\" refused, nothing changed\n"
                     "info string option Ponder: value \"maybe\" refused, nothing changed\n"
                     "readyok\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(UciInput, OverlongLinesAreDroppedWhole) {
    // Each round adds 20 characters to the first 23, so the loop ends at 20003, well over the
    // limit of 16383.
    std::string moves = "position startpos moves";
    while (moves.size() < 20000) moves += " g1f3 g8f6 f3g1 f6g8";
    const std::string reply = UciReply({"uci", "position startpos moves e2e4", moves, "go depth 1"});
    EXPECT_NE(reply.find("info string line longer than 16383 characters ignored\n"), std::string::npos) << reply;
    // The first 16383 characters hold exactly 3272 whole knight moves, which would leave White to
    // move. A best move from rank 7 therefore shows that no shortened version of the line was
    // played.
    EXPECT_TRUE(std::regex_search(reply, std::regex("bestmove [a-h]7[a-h][56]"))) << "the position after e2e4 stays";
}

TEST(UciInput, LongGamesFitOneLine) {
    std::string moves = "position startpos moves";
    // 200 rounds come to 4023 characters and 800 half-moves, which return to the starting position
    // each time. The final e2e4 then gives Black the move, which the pattern below relies on.
    for (int i = 0; i < 200; ++i) moves += " g1f3 g8f6 f3g1 f6g8";
    const std::string reply = UciReply({"uci", moves + " e2e4", "go depth 1"});
    // Any "info string" would mean that the line was dropped or one of its moves refused.
    EXPECT_EQ(reply.find("info string"), std::string::npos) << reply.substr(0, 400);
    EXPECT_TRUE(std::regex_search(reply, std::regex("bestmove [a-h]7[a-h][56]")));
}

TEST_F(UciSession, BookAnswersOnTheClockOnly) {
    Start(NO_LOG, BookFiles());
    Send("position startpos");
    Send("go wtime 60000 btime 60000");
    // The back-references tie the three lines together: the move announced from the book must also
    // be the pv and the best move.
    ASSERT_TRUE(WaitForBestMove());
    // A book move has its scored info line too.
    EXPECT_TRUE(std::regex_search(Since(), std::regex("info string book move (e2e4|d2d4|c2c4|g1f3)\n"
                                                      "info depth 1 score cp 0 time 0 pv \\1\nbestmove \\1\n")))
        << Since();
    // Without a new mark, the first search's "book move" would still be in Since and its best move
    // would end the next wait.
    Mark();
    Send("go depth 2");
    ASSERT_TRUE(WaitForBestMove());
    EXPECT_EQ(Since().find("book move"), std::string::npos) << Since();
    Mark();
    // The same clock as in the first search, so only the option can keep the book out.
    Send("setoption name OwnBook value false");
    Send("go wtime 60000 btime 60000");
    ASSERT_TRUE(WaitForBestMove());
    EXPECT_EQ(Since().find("book move"), std::string::npos) << Since();
}

// A ponder hit in a book position plays the book's move, with its info line.
TEST_F(UciSession, BookMoveAtAPonderHitHasItsScoredLine) {
    Start(NO_LOG, BookFiles());
    Send("position startpos moves e2e4 e7e5");
    Send("go ponder wtime 60000 btime 60000");
    // A depth 2 line shows that the engine really searches while pondering, although the book
    // knows the position.
    ASSERT_TRUE(WaitFor("info depth 2 "));
    Mark();
    Send("ponderhit");
    ASSERT_TRUE(WaitForBestMove(5));
    // The best move may be followed by a ponder move, so either a space or a newline is accepted
    // after it.
    EXPECT_TRUE(std::regex_search(Since(), std::regex("info string book move (\\S+)\n"
                                                      "info depth 1 score cp 0 time 0 pv \\1\nbestmove \\1[ \n]")))
        << Since();
}

TEST_F(UciSession, InfiniteWaitsForStopAndAnswersReadinessMeanwhile) {
    Start();
    Send("position startpos moves d2d4");
    Send("go infinite");
    ASSERT_TRUE(WaitFor("info depth 4 "));
    Send("isready");
    ASSERT_TRUE(WaitFor("readyok\n", 5));
    // The engine has answered "isready" by now, and the search must not have ended for it.
    EXPECT_EQ(Since().find("bestmove"), std::string::npos);
    Send("stop");
    ASSERT_TRUE(WaitForBestMove(5));
    Send("isready");
    ASSERT_TRUE(WaitFor("readyok\n", 5));
    EXPECT_EQ(Count(Since(), "bestmove"), 1) << Since();
}

// A ponder search waits for the front end; "ponderhit" turns it into a
// search on the clock of its "go", "stop" ends it; either way one bestmove.
class UciPonder : public UciSession, public ::testing::WithParamInterface<const char*> {};

TEST_P(UciPonder, WaitsAndEndsWithOneBestMove) {
    Start();
    Send("position startpos moves e2e4 e7e5 g1f3");
    Send("go ponder wtime 3000 btime 3000");
    ASSERT_TRUE(WaitFor("info depth 3 "));
    // This wait is meant to run out: a whole second passes without a best move.
    EXPECT_FALSE(WaitFor("bestmove", 1)) << "a ponder search waits for the front end";
    // Either "ponderhit" or "stop"; the checks after it are the same for both.
    Send(GetParam());
    ASSERT_TRUE(WaitForBestMove(5));
    Send("isready");
    ASSERT_TRUE(WaitFor("readyok", 5));
    EXPECT_EQ(Count(Since(), "bestmove"), 1) << Since();
}

INSTANTIATE_TEST_SUITE_P(Uci, UciPonder, ::testing::Values("ponderhit", "stop"),
                         [](const auto& testInfo) { return std::string(testInfo.param); });

// Each kind of time limit has to give a move within five seconds. For the last one that means
// sharing out the clock: 30 seconds over 40 moves is 0.75 seconds a move.
TEST_F(UciSession, ClockAndMoveTimeEndTheSearch) {
    Start();
    Send("position startpos moves e2e4");
    Send("go wtime 2500 btime 2500 winc 100 binc 100");
    ASSERT_TRUE(WaitForBestMove(5));
    Mark();
    Send("go movetime 300");
    ASSERT_TRUE(WaitForBestMove(5));
    Mark();
    Send("go wtime 30000 btime 30000 movestogo 40");
    ASSERT_TRUE(WaitForBestMove(5));
}

// The node count of the last info line with one.
uint64_t LastNodeCount(const std::string& output) {
    // The space after the digits is part of the pattern, so a number cut off at the end of the
    // output isn't read as a smaller count.
    static const std::regex NODES(R"( nodes (\d+) )");
    uint64_t nodes = 0;
    // Each match overwrites the one before, so the last one wins; without any match the result is
    // 0.
    for (std::sregex_iterator found(output.begin(), output.end(), NODES), end; found != end; ++found) {
        nodes = std::stoull((*found)[1]);
    }
    return nodes;
}

// The searches of a game share what they learnt: "position" carries the game
// on, and only "ucinewgame" clears the table, the history and the killers.
TEST_F(UciSession, PositionKeepsTheTableAndUciNewGameClearsIt) {
    Start();
    Send("setoption name OwnBook value false");
    // Runs the same search each time and returns its node count. The mark at the start keeps the
    // counts of earlier searches out. The check inside is an EXPECT because an ASSERT can't be
    // used where a value is returned.
    const auto search = [this] {
        Mark();
        Send("position startpos moves e2e4 e7e5");
        Send("go depth 8");
        EXPECT_TRUE(WaitForBestMove(20));
        return LastNodeCount(Since());
    };
    const uint64_t first = search();
    const uint64_t again = search();
    Send("ucinewgame");
    const uint64_t afresh = search();
    // A count of 0 would mean that no info line with nodes was found.
    EXPECT_GT(first, 0u);
    EXPECT_LT(again, first);
    // The counts must be equal, not just close: anything that "ucinewgame" left behind and the
    // search used could change the number.
    EXPECT_EQ(afresh, first);
}

// A search of several lines that its node limit stops plays the best line's
// move, however far the last iteration came.
TEST_F(UciSession, SeveralLinesStoppedByTheNodeLimitPlayTheBestLine) {
    Start();
    Send("setoption name MultiPV value 4");
    Send("setoption name OwnBook value false");
    // The different limits stop the search at different points of its work on the four lines.
    for (int nodes : {1024, 2048, 3072, 4096, 6144}) {
        Mark();
        // Clears what the previous round learnt, so that each limit is tested on a fresh search.
        Send("ucinewgame");
        Send("position startpos moves e2e4 d7d5 d1g4");
        Send("go nodes " + std::to_string(nodes));
        ASSERT_TRUE(WaitForBestMove(10));
        // White's queen on g4 stands open to the bishop on c8, since the d-pawn has left the
        // diagonal. Taking it is the clear best move at every limit.
        EXPECT_EQ(BestMoveOf(Since()), "c8g4") << nodes << " nodes\n" << Since();
    }
}

TEST_F(UciSession, PositionDuringASearchStopsItFirst) {
    Start();
    Send("position startpos");
    Send("go infinite");
    ASSERT_TRUE(WaitFor("info depth 3 "));
    Send("position startpos moves e2e4");
    // No "stop" was sent: the new position alone must end the infinite search and bring out its
    // best move.
    ASSERT_TRUE(WaitForBestMove(5));
    Mark();
    Send("go depth 1");
    ASSERT_TRUE(WaitForBestMove(5));
    // A move from rank 7 is Black's, so the position sent during the search is the one now in
    // force.
    EXPECT_TRUE(std::regex_search(Since(), std::regex("bestmove [a-h]7[a-h][56]"))) << Since();
}

// Uses a session of its own rather than the fixture, whose TearDown would send a second "quit".
TEST(UciQuit, DuringASearchAnswersItsBestMoveFirst) {
    EngineSession session(NO_LOG);
    session.Start();
    for (const char* line : {"uci", "position startpos", "go infinite"}) session.Send(line);
    ASSERT_TRUE(session.WaitFor("info depth 3 "));
    session.Send("quit");
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_EQ(Count(session.output(), "bestmove"), 1) << session.output();
    // BestMoveOf needs the closing newline, so this also shows that the line was written out in
    // full before the exit.
    EXPECT_NE(BestMoveOf(session.output()), "");
}

TEST(UciLog, RecordsTheDialogue) {
    EngineSession session("logfile=1\n");
    session.Start();
    for (const char* line : {"uci", "isready", "position startpos", "go depth 2", "quit"}) session.Send(line);
    ASSERT_EQ(session.WaitForExit(), 0);
    // Read only after the engine has ended, when it can write nothing more to the log.
    const std::string log = session.LogText();
    // The log marks what came in with ">" and what went out with "<", and the answer must directly
    // follow its command.
    EXPECT_NE(log.find("> Received isready\n< readyok\n"), std::string::npos) << log;
    EXPECT_NE(log.find("< bestmove "), std::string::npos) << log;
}

}  // namespace
