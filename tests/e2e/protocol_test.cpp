// Command dispatch and the game commands, through the real binary.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/engine_session.h"

namespace {

constexpr char NO_LOG[] = "logfile=0\n";

// What the engine prints after its start-up prompt.
std::string Reply(const std::vector<std::string>& lines, const char* settings = NO_LOG) {
    std::string output = RunSession(settings, lines);
    // The start-up text holds no earlier "> ", so the first one is the prompt. Without a prompt
    // the whole output is returned, and a failed comparison then shows all of it.
    size_t start = output.find("> ");
    return start == std::string::npos ? output : output.substr(start + 2);
}

// One session: the lines to send, and everything the engine must print from the first prompt to
// its end.
struct ReplyCase {
    // Becomes part of the test name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> lines;
    // Later prompts count as output too, so a case that does not start with "xboard" has to
    // include them, as in "> > " after "hard" and "post".
    const char* expected;
};

class Replies : public ::testing::TestWithParam<ReplyCase> {};

// Equality checks silence as well: an accepted command in the middle of a case has no line in the
// expected text, so any extra reply fails the case.
TEST_P(Replies, AreExact) { EXPECT_EQ(Reply(GetParam().lines), GetParam().expected); }

// Most cases send "xboard" first to drop the prompt, which leaves only the replies. Accepted and
// refused values are mixed on purpose, and the limits are tried from outside: "memory" takes 1 to
// 4095, so 0 and 4096 are refused while 64 and 100 pass in silence. "st 0" is accepted but "sd 0"
// is not. An "egtpath" list may be split by ";" or ",", and one absent folder refuses all of it;
// the nalimov type gets no reply, even for a folder that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Commands, Replies,
    ::testing::Values(
        ReplyCase{"protover2",
                  {"protover 2"},
                  "feature done=0\nfeature setboard=1 playother=1 draw=0\n"
                  "feature sigint=0 sigterm=0 reuse=0 analyze=1\nfeature variants=\"normal,fischerandom\"\n"
                  "feature myname=\"Belvane 0.85.0\"\nfeature name=1\n"
                  "feature ping=1 memory=1 smp=1 nps=0 egt=\"gaviota,syzygy\"\n"
                  "feature option=\"Resign threshold -spin 0 0 32767\"\nfeature option=\"Kibitz -check 0\"\n"
                  "feature option=\"Log file -check 0\"\nfeature option=\"Own book -check 1\"\n"
                  "feature option=\"Tablebase compression -spin 4 0 9\"\n"
                  "feature option=\"Syzygy probe depth -spin 1 1 100\"\n"
                  "feature option=\"Syzygy 50-move rule -check 1\"\n"
                  "feature option=\"Syzygy probe limit -spin 7 0 7\"\n"
                  "feature option=\"Multi-PV -spin 1 1 250\"\nfeature option=\"Limit strength -check 0\"\n"
                  "feature option=\"Elo -spin 1500 800 1900\"\nfeature done=1\n> "},
        ReplyCase{"protover3", {"protover 3"}, "> "},
        ReplyCase{"xboardSilencesThePrompt", {"xboard", "hard", "easy", "post", "computer"}, ""},
        ReplyCase{"wordsAreCaseSensitive", {"xboard", "Xboard"}, "Error (unknown command): Xboard\n"},
        ReplyCase{"updateIsSilentOutsideAnalysis", {"xboard", "."}, ""},
        ReplyCase{"unsupportedCommandsGetNoReply", {"xboard", "otim 100", "random", "name someone"}, ""},
        ReplyCase{"emptyAndBlankLinesDoNothing", {"", "   ", "\t"}, ""},
        ReplyCase{"undoWithoutMoves", {"xboard", "undo"}, "No moves to undo!\n"},
        ReplyCase{"setboardAloneIsTooShort", {"xboard", "setboard", "loadfen 8"}, "Invalid command: setboard\n"
                                                                                     "Invalid command: loadfen\n"},
        ReplyCase{"perftNeedsADepth",
                  {"xboard", "perft", "perft 0"},
                  "Error (perft needs a depth of 1 or more): perft\n"
                  "Error (perft needs a depth of 1 or more): perft 0\n"},
        ReplyCase{"promptAfterCommandsThatShowIt", {"hard", "post"}, "> > "},
        // The protocol additions, each with its bad input: a clear reply and no change.
        ReplyCase{"pingIsAnsweredAsSent", {"xboard", "ping 1", "ping 007", "ping -3"}, "pong 1\npong 007\npong -3\n"},
        ReplyCase{"pingNeedsANumber",
                  {"xboard", "ping", "ping x", "ping 1.5"},
                  "Error (ping needs a number): ping\nError (ping needs a number): ping x\n"
                  "Error (ping needs a number): ping 1.5\n"},
        ReplyCase{"memoryTakesMegabytes",
                  {"xboard", "memory 64", "memory 100", "memory", "memory 0", "memory -5", "memory 4096",
                   "memory lots"},
                  "Error (memory needs 1 to 4095 megabytes): memory\n"
                  "Error (memory needs 1 to 4095 megabytes): memory 0\n"
                  "Error (memory needs 1 to 4095 megabytes): memory -5\n"
                  "Error (memory needs 1 to 4095 megabytes): memory 4096\n"
                  "Error (memory needs 1 to 4095 megabytes): memory lots\n"},
        ReplyCase{"egtpathNeedsAGaviotaFolderThatExists",
                  {"xboard", "egtpath", "egtpath gaviota", "egtpath nalimov /nowhere", "egtpath gaviota /nowhere",
                   "egtpath gaviota /tmp;/nowhere", "egtpath gaviota /tmp,/nowhere", "egtpath gaviota ;"},
                  "Error (egtpath needs a type and a path): egtpath\n"
                  "Error (egtpath needs a type and a path): egtpath gaviota\n"
                  "Error (no such tablebase folder): egtpath gaviota /nowhere\n"
                  "Error (no such tablebase folder): egtpath gaviota /tmp;/nowhere\n"
                  "Error (no such tablebase folder): egtpath gaviota /tmp,/nowhere\n"
                  "Error (no such tablebase folder): egtpath gaviota ;\n"},
        ReplyCase{"optionsTakeTheirRange",
                  {"xboard", "option Kibitz=0", "option Resign threshold=700", "option Own book=1", "option Foo=1",
                   "option kibitz=1", "option Kibitz", "option Kibitz=2", "option Kibitz=yes",
                   "option Resign threshold=-1", "option Tablebase compression=10", "option"},
                  "Error (unknown option): option Foo=1\nError (unknown option): option kibitz=1\n"
                  "Error (Kibitz takes 0 or 1): option Kibitz\nError (Kibitz takes 0 or 1): option Kibitz=2\n"
                  "Error (Kibitz takes 0 or 1): option Kibitz=yes\n"
                  "Error (Resign threshold takes a whole number from 0 to 32767): option Resign threshold=-1\n"
                  "Error (Tablebase compression takes a whole number from 0 to 9): option Tablebase compression=10\n"
                  "Error (unknown option): option\n"},
        ReplyCase{"stAndSdNeedTheirArguments",
                  {"xboard", "st 10", "st 0.5", "sd 8", "st", "st 0", "st -1", "st soon", "sd", "sd 0", "sd 2.5",
                   "sd deep"},
                  "Error (st needs a number of seconds, 0 or more): st\n"
                  "Error (st needs a number of seconds, 0 or more): st -1\n"
                  "Error (st needs a number of seconds, 0 or more): st soon\n"
                  "Error (sd needs a depth of 1 or more): sd\nError (sd needs a depth of 1 or more): sd 0\n"
                  "Error (sd needs a depth of 1 or more): sd 2.5\nError (sd needs a depth of 1 or more): sd deep\n"},
        // A word shaped like a move (two square names, either case, anything
        // after them) is an illegal move; any other word an unknown command.
        ReplyCase{"refusalsInTheProtocolsForms",
                  {"xboard", "e2e5", "E2E5", "e7e8q", "e2e5+x", "a1a1", "i2i4", "e2", "Nf3", "O-O", "e9e4", "nps 100"},
                  "Illegal move: e2e5\nIllegal move: E2E5\nIllegal move: e7e8q\nIllegal move: e2e5+x\n"
                  "Illegal move: a1a1\nError (unknown command): i2i4\nError (unknown command): e2\n"
                  "Error (unknown command): Nf3\nError (unknown command): O-O\n"
                  "Error (unknown command): e9e4\nError (unknown command): nps\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A front end that ends its lines in "\r\n" (as Windows programs often do)
// gets the replies of "\n" lines, in both dialects: no "\r" stays on a
// command's last word, a FEN or a folder.
TEST(Protocol, LinesEndingInCarriageReturnsReadAsTheSameLines) {
    const std::string folder = EnginePath("/usr/share/gaviotatb/gtb4");
    // The first list speaks the xboard dialect, the second UCI. The vector type is spelled out
    // because nested braces alone would not give the loop an element type.
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{"xboard", "ping 5", "setboard 8/8/8/8/8/3k4/8/3KQ3 w - - 0 1", "eval",
                                   "egtpath gaviota " + folder, "ping 6"},
          std::vector<std::string>{"uci", "setoption name GaviotaTbPath value " + folder,
                                   "position fen 8/8/8/8/8/3k4/8/3KQ3 w - - 0 1 moves e1e2", "d", "isready", "uci"}}) {
        std::vector<std::string> withReturns = lines;
        for (std::string& line : withReturns) line += "\r";
        // The plain lines supply the expected text, so the test needs no fixed replies and does
        // not depend on whether the tablebase folder is there. The first word of the list tells
        // which dialect failed.
        EXPECT_EQ(Reply(withReturns), Reply(lines)) << lines.front();
    }
}

TEST(Protocol, QuitAndEndOfInputEndWithStatusZero) {
    // Starts at a value no check accepts, so the first run has to fill it in.
    int status = -1;
    RunSession(NO_LOG, {"xboard", "quit", "new"}, &status);
    EXPECT_EQ(status, 0);
    RunSession(NO_LOG, {"xboard"}, &status);
    EXPECT_EQ(status, 0);
    // "exit" outside analysis does not end the session with an error; the end of the input follows
    // it and the status is still 0.
    RunSession(NO_LOG, {"xboard", "exit"}, &status);
    EXPECT_EQ(status, 0);
}

TEST(Protocol, LogShowsReceivedLinesAndAcknowledgements) {
    EngineSession session("logfile=1\n");
    session.Start();
    for (const char* line : {"xboard", "otim 3", "hard", "quit"}) session.Send(line);
    // Waiting for the exit comes first, so the log is complete when it is read.
    ASSERT_EQ(session.WaitForExit(), 0);
    std::string log = session.LogText();
    // The three lines are searched as one text, so they must follow each other with nothing in
    // between. An unsupported command is silent towards the front end but leaves this trace in the
    // log.
    EXPECT_NE(log.find("> Received otim 3\nHandling Command otim\n< otim not supported\n"), std::string::npos) << log;
    EXPECT_NE(log.find("> Received hard\nHandling Command hard\n< Finished hard\n"), std::string::npos) << log;
}

// The handshake as python-chess (and so lichess-bot) does it: it needs the
// ping feature, and a pong for its ping.
TEST(Handshake, AsPythonChessDoesIt) {
    EngineSession session(NO_LOG);
    session.Start();
    session.Send("xboard");
    session.Send("protover 2");
    // The engine sends "feature done=1" last, so once it has arrived all the other features can be
    // searched.
    ASSERT_TRUE(session.WaitFor("feature done=1\n")) << session.output();
    const std::string& features = session.output();
    // The leading blank ties the match to the start of a feature's name, so a longer name that
    // ends in "ping" would not count.
    for (const char* required : {" ping=1", " setboard=1"}) {
        EXPECT_NE(features.find(required), std::string::npos) << required;
    }
    session.Send("ping 1");
    // The search for the pong starts at the end of the feature list, so only an answer given after
    // the handshake counts.
    EXPECT_TRUE(session.WaitFor("pong 1\n", 10, features.find("feature done=1"))) << session.output();
}

// "pong" comes once the commands before "ping" are done: after the move of a
// think on the engine's own move, at once while analysing. The lines after
// the ping do not wait for the move: a "?" behind it moves at once.
TEST(Ping, WhileThinkingIsAnsweredAfterTheMove) {
    EngineSession session(NO_LOG);
    session.Start();
    // "st 20" allows 20 seconds for the move, so the engine is still thinking when the pings
    // arrive.
    for (const char* line : {"xboard", "new", "st 20", "go"}) session.Send(line);
    // Search output has to appear first, so that the pings reach a running search and not one
    // about to begin.
    ASSERT_TRUE(session.WaitFor("\n 3 ", 20)) << session.output();
    for (const char* line : {"ping 7", "ping 8", "?"}) session.Send(line);
    // The limit of 5 seconds is well below the 20 allowed for the move, so it can be met only if
    // the "?" cuts the search short.
    ASSERT_TRUE(session.WaitFor("pong 8\n", 5)) << "the \"?\" behind the pings waited: " << session.output();
    const std::string& output = session.output();
    const size_t move = output.find("\nmove ");
    ASSERT_NE(move, std::string::npos) << output;
    // find returns npos, the largest size_t, when nothing is found, so this line alone would pass
    // without a "pong 7". The next line catches that, because npos is not less than the place of
    // "pong 8".
    EXPECT_LT(move, output.find("pong 7\n"));
    EXPECT_LT(output.find("pong 7\n"), output.find("pong 8\n"));
}

// The first ping is sent right behind "analyze", the second once the first is answered. "exit"
// follows only after both pongs, so neither can have waited for the analysis to end.
TEST(Ping, WhileAnalysingIsAnsweredAtOnce) {
    EngineSession session(NO_LOG);
    session.Start();
    for (const char* line : {"xboard", "new", "analyze", "ping 4"}) session.Send(line);
    EXPECT_TRUE(session.WaitFor("pong 4\n", 20)) << session.output();
    session.Send("ping 5");
    EXPECT_TRUE(session.WaitFor("pong 5\n", 20)) << session.output();
    session.Send("exit");
    session.Send("quit");
    // After "exit" has left the analysis, "quit" must still end the engine in the normal way.
    EXPECT_EQ(session.WaitForExit(), 0);
}

// A line of up to 16383 characters is one command, as in UCI: nothing in it
// runs as a command of its own; its words are kept to 255 characters. A
// longer line is dropped whole.
TEST(Protocol, LongLinesAreOneCommand) {
    // The "name" line has 5 + 250 + 7 = 262 characters, so its "ping 9" lies around the 255 mark
    // and must not run; no "pong 9" is expected. The 300 letters y come back cut to 255. "ping 11"
    // with 16000 blanks makes 16007 characters, still within 16383, and is answered. The 16384
    // letters z are one too many and are dropped, and "ping 10" shows that reading goes on
    // normally with the next line.
    const std::string reply = Reply({"xboard", "name " + std::string(250, 'x') + " ping 9", std::string(300, 'y'),
                                     "ping 11" + std::string(16000, ' '), std::string(16384, 'z'), "ping 10"});
    EXPECT_EQ(reply, "Error (unknown command): " + std::string(255, 'y') +
                         "\npong 11\nError (line longer than 16383 characters): ignored\npong 10\n");
}

}  // namespace
