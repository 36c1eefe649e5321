// Syzygy tables through the real binary: their settings in both dialects
// and Belvane.ini, and the root moves and scores they decide, on the real
// tables (tests/tablebase/syzygy_tables.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/engine_session.h"
#include "tests/tablebase/fixtures.h"
#include "tests/tablebase/syzygy_tables.h"

namespace {

// Scripts whole sessions of the engine binary and judges them by exact replies, patterns or sets
// of acceptable moves. Most tests pass their lines to Reply, which cuts off the start-up text;
// those that need the log or the exit status drive an EngineSession themselves and read the log
// only after the engine has ended. Tests that depend on the real files start with the skip macro,
// while the others also run on a machine without tables. TABLES is the path this process uses to
// copy files, and ENGINE_TABLES, built from it and so defined after it, is the spelling that
// replaces "@" in the cases.
const std::string TABLES = SyzygyTables();
constexpr char NO_LOG[] = "logfile=0\n";
constexpr char WIN_SCORE[] = "32716";  // the table win at the root

// The tables' folder as the engine names it (on Windows with a drive letter).
const std::string ENGINE_TABLES = EnginePath(TABLES);

// The text a session prints after its start-up prompt and its first UCI handshake.
std::string Reply(const std::vector<std::string>& lines, const std::string& settings = NO_LOG) {
    // The default settings turn the log off; a test that reads the log has to start its own
    // session with logfile=1.
    const std::string output = RunSession(settings.c_str(), lines);
    // Only the first "uciok" is cut away (6 characters with its newline), so a script that sends
    // "uci" twice keeps the second list of options in its reply.
    const size_t handshake = output.find("uciok\n");
    if (handshake != std::string::npos) return output.substr(handshake + 6);
    // An xboard session prints no "uciok", so its reply starts after the first "> ". With neither
    // marker the whole output comes back, which lets a failing comparison show it.
    const size_t prompt = output.find("> ");
    return prompt == std::string::npos ? output : output.substr(prompt + 2);
}

// Gives "" when no bestmove line holds a real move, "(none)" included. That empty string is in no
// set of good moves, so the caller's check fails without a separate test.
std::string UciBestMove(const std::string& output) {
    std::smatch found;
    static const std::regex bestMove(R"(\nbestmove ([a-h][1-8][a-h][1-8][qrbn]?))");
    return std::regex_search(output, found, bestMove) ? std::string(found[1]) : "";
}

// ---------------------------------------------------------------- settings

struct SettingCase {
    const char* name;
    std::vector<std::string> lines;  // "@" stands for the tables' folder
    // The complete reply, not a part of it: a setting that is taken prints nothing, so any line
    // missing or added fails the case.
    const char* expected;
};

// Works on its own copy of the lines. After each replacement the search goes on behind the
// inserted folder, so "@:@" becomes the folder twice and text inside the folder's name is not
// looked at again.
std::vector<std::string> WithTables(std::vector<std::string> lines) {
    for (std::string& line : lines) {
        for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at + ENGINE_TABLES.size())) {
            line.replace(at, 1, ENGINE_TABLES);
        }
    }
    return lines;
}

class SyzygySettingCases : public ::testing::TestWithParam<SettingCase> {};

// Acceptance is seen only as silence here; the tests below ask the engine for its values or search
// with the tables to show that a setting took effect.
TEST_P(SyzygySettingCases, AreTakenOrRefusedWithoutChange) {
    SKIP_WITHOUT_SYZYGY_TABLES();
    std::string expected = GetParam().expected;
    for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@')) {
        expected.replace(at, 1, ENGINE_TABLES);
    }
    EXPECT_EQ(Reply(WithTables(GetParam().lines)), expected);
}

// The limits are tried from both sides: probe depth 0 and 101 are refused but 100 is taken, and
// probe limit 8 is refused but 0 is taken. The closing "isready" shows that the engine still
// answers after the refusals. In xboard, a missing folder or another table type gives no error,
// but an egtpath without a path does.
INSTANTIATE_TEST_SUITE_P(
    BothDialects, SyzygySettingCases,
    ::testing::Values(
        SettingCase{"uciPathTakenAndShown",
                    {"uci", "setoption name SyzygyPath value @", "setoption name SyzygyPath value /no/such/folder"},
                    "info string option SyzygyPath: value \"/no/such/folder\" refused, nothing changed\n"},
        SettingCase{"uciNumbersOutOfRange",
                    {"uci", "setoption name SyzygyProbeDepth value 0", "setoption name SyzygyProbeDepth value 101",
                     "setoption name SyzygyProbeLimit value 8", "setoption name Syzygy50MoveRule value maybe",
                     "setoption name SyzygyProbeDepth value 100", "setoption name SyzygyProbeLimit value 0",
                     "setoption name Syzygy50MoveRule value false", "setoption name SyzygyPath value <empty>",
                     "setoption name SyzygyPath value @:@", "isready"},
                    "info string option SyzygyProbeDepth: value \"0\" refused, nothing changed\n"
                    "info string option SyzygyProbeDepth: value \"101\" refused, nothing changed\n"
                    "info string option SyzygyProbeLimit: value \"8\" refused, nothing changed\n"
                    "info string option Syzygy50MoveRule: value \"maybe\" refused, nothing changed\n"
                    "readyok\n"},
        // xboard's own default folder, missing on most machines, costs no
        // error (a log line, below).
        SettingCase{"xboardEgtpath",
                    {"xboard", "egtpath syzygy @", "egtpath syzygy /EGT/Syzygy", "egtpath syzygy @:/no/such",
                     "egtpath nalimov /somewhere", "egtpath syzygy"},
                    "Error (egtpath needs a type and a path): egtpath syzygy\n"},
        SettingCase{"xboardOptions",
                    {"xboard", "option Syzygy probe depth=100", "option Syzygy probe depth=0",
                     "option Syzygy 50-move rule=0", "option Syzygy 50-move rule=2", "option Syzygy probe limit=5",
                     "option Syzygy probe limit=8"},
                    "Error (Syzygy probe depth takes a whole number from 1 to 100): option Syzygy probe depth=0\n"
                    "Error (Syzygy 50-move rule takes 0 or 1): option Syzygy 50-move rule=2\n"
                    "Error (Syzygy probe limit takes a whole number from 0 to 7): option Syzygy probe limit=8\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SyzygySettings, UciShowsTheFoldersTaken) {
    SKIP_WITHOUT_SYZYGY_TABLES();
    // The refused folder "/no" comes after the good one, so the second "uci" tells whether a
    // refusal leaves the earlier value in place. The "default" in that second list is the value
    // now in force: 9 for the probe depth, as just set.
    const std::string reply =
        Reply(WithTables({"uci", "setoption name SyzygyPath value @", "setoption name SyzygyPath value /no",
                          "setoption name SyzygyProbeDepth value 9", "uci"}));
    EXPECT_NE(reply.find("option name SyzygyPath type string default " + ENGINE_TABLES + "\n"), std::string::npos)
        << reply;
    EXPECT_NE(reply.find("option name SyzygyProbeDepth type spin default 9 min 1 max 100\n"), std::string::npos);
}

// Needs no table files, since only the settings are read back. The limit 9 lies outside 0 to 7 and
// is refused, so the list asked for by "protover 2" still has to show 5.
TEST(SyzygySettings, XboardShowsTheValuesTaken) {
    const std::string reply = Reply({"xboard", "option Syzygy probe limit=5", "option Syzygy 50-move rule=0",
                                     "option Syzygy probe limit=9", "protover 2"});
    // Both features are matched as one string, so they must also stay next to each other and in
    // this order.
    EXPECT_NE(reply.find("feature option=\"Syzygy 50-move rule -check 0\"\n"
                         "feature option=\"Syzygy probe limit -spin 5 0 7\"\n"),
              std::string::npos)
        << reply;
}

TEST(SyzygySettings, TheIniFolderOpensTheTablesAndLogsThem) {
    SKIP_WITHOUT_SYZYGY_TABLES();
    EngineSession session(("logfile=1\nsyzygyfolder=" + ENGINE_TABLES + "\n").c_str());
    session.Start();
    session.Send("quit");
    // The log is read only after a normal exit, when the engine has finished writing it.
    ASSERT_EQ(session.WaitForExit(), 0);
    EXPECT_TRUE(std::regex_search(session.LogText(), std::regex("\nSyzygy tables found: [0-9]+, up to 5 pieces\n")))
        << session.LogText();
}

// xboard's default folder that is not there leaves the tables as they were.
TEST(SyzygySettings, AMissingEgtpathFolderIsLoggedAndChangesNothing) {
    SKIP_WITHOUT_SYZYGY_TABLES();
    EngineSession session("logfile=1\n");
    session.Start();
    for (const std::string& line : {std::string("xboard"), "egtpath syzygy " + TABLES,
                                    std::string("egtpath syzygy /EGT/Syzygy"), std::string("quit")}) {
        session.Send(line);
    }
    ASSERT_EQ(session.WaitForExit(), 0);
    EXPECT_EQ(session.output().find("Error"), std::string::npos) << session.output();
    const std::string log = session.LogText();
    const char logged[] = "< egtpath syzygy /EGT/Syzygy: no such folder, the tables stay as they were\n";
    EXPECT_NE(log.find(logged), std::string::npos) << log;
    // The first match proves that the good folder was opened. Searching again from one character
    // further on finds any second such line, which would mean that the missing folder had made the
    // engine open its tables anew.
    const size_t found = log.find("Syzygy tables found: ");
    ASSERT_NE(found, std::string::npos) << log;
    EXPECT_EQ(log.find("Syzygy tables", found + 1), std::string::npos) << "the tables are not restarted: " << log;
}

// A bad folder in the settings file must not stop the engine: it still starts, obeys "quit" and
// ends with status 0. Runs without table files too.
TEST(SyzygySettings, AMissingIniFolderOpensNothing) {
    EngineSession session("logfile=1\nsyzygyfolder=/no/such/folder\n");
    session.Start();
    session.Send("quit");
    ASSERT_EQ(session.WaitForExit(), 0);
    EXPECT_EQ(session.LogText().find("Syzygy tables found"), std::string::npos) << session.LogText();
}

// Folder lists by the system's rule: on Windows ";" separates folders too,
// and the ":" after a drive letter is kept; on Linux a ";" is part of a
// folder's name. A missing folder in the list is refused.
TEST(SyzygySettings, ListsAreSplitByTheSystemsRule) {
    SKIP_WITHOUT_SYZYGY_TABLES();
    // The canonical path is absolute and free of symbolic links, so the list is built from a full
    // folder name.
    const std::string tables = EnginePath(std::filesystem::canonical(TABLES).string());
    const std::string missing = tables + ":" + EnginePath("/no/such");
    // The same folder twice, and empty entries at both ends of the list, are accepted.
    std::vector<std::string> taken = {tables + ":" + tables, ":" + tables + ":"};
    std::vector<std::string> refused = {missing};
    (WindowsEngine() ? taken : refused).push_back(tables + ";" + tables);
    // A list counts as taken when a search uses it: king and queen against king must show the
    // table's own score at depth 2.
    for (const std::string& list : taken) {
        const std::string reply = Reply({"uci", "setoption name SyzygyPath value " + list,
                                         "position fen 8/8/8/8/8/3k4/8/3KQ3 w - - 0 1", "go depth 2"});
        EXPECT_NE(reply.find(std::string(" score cp ") + WIN_SCORE + " "), std::string::npos) << list << "\n" << reply;
    }
    // The reply must match exactly, and "readyok" marks that the engine went on after the refusal.
    for (const std::string& list : refused) {
        EXPECT_EQ(Reply({"uci", "setoption name SyzygyPath value " + list, "isready"}),
                  "info string option SyzygyPath: value \"" + list + "\" refused, nothing changed\nreadyok\n");
    }
}

// A damaged file is refused (the log says so), and the good file of that
// name in a later folder answers in its place.
TEST(SyzygyFiles, ADamagedFileGivesWayToAGoodOneInALaterFolder) {
    SKIP_WITHOUT_SYZYGY_TABLES();
    tbtest::TempFolder damaged;
    tbtest::TempFolder good;
    // The first folder gets sound copies of three files, while the second holds nothing but
    // KQvK.rtbw. The engine therefore has to combine both folders, file by file, to have the pair
    // for KQvK.
    for (const char* name : {"KQvK.rtbz", "KRvK.rtbw", "KRvK.rtbz"}) {
        std::filesystem::copy_file(TABLES + "/" + name, damaged.File(name));
    }
    std::filesystem::copy_file(TABLES + "/KQvK.rtbw", good.File("KQvK.rtbw"));
    std::filesystem::copy_file(TABLES + "/KQvK.rtbw", damaged.File("KQvK.rtbw"));
    // Keeps just the first 200 bytes, so the file exists under the right name but is refused for
    // its size.
    std::filesystem::resize_file(damaged.File("KQvK.rtbw"), 200);
    EngineSession session("logfile=1\n");
    session.Start();
    for (const std::string& line :
         {std::string("uci"),
          "setoption name SyzygyPath value " + EnginePath(damaged.path) + ":" + EnginePath(good.path),
          std::string("position fen 8/8/8/8/8/3k4/8/3KQ3 w - - 0 1"), std::string("go depth 4")}) {
        session.Send(line);
    }
    // Waits for the search to finish before "quit" is sent, so the score lines are in the output.
    ASSERT_TRUE(session.WaitFor("bestmove ")) << session.output();
    session.Send("quit");
    ASSERT_EQ(session.WaitForExit(), 0);
    EXPECT_NE(session.output().find(std::string(" score cp ") + WIN_SCORE + " "), std::string::npos)
        << session.output();
    const std::string refusal =
        "Syzygy file refused: " + EnginePath(damaged.File("KQvK.rtbw")) + " (cut short: no table has this size)\n";
    EXPECT_NE(session.LogText().find(refusal), std::string::npos) << session.LogText();
}

// ---------------------------------------------------------------- root play

// A position, the moves the tables call best or as good (from fathom's
// lists for the side to move), and the score shown for it.
struct RootCase {
    const char* name;
    const char* fen;
    const char* go;  // the UCI go command
    std::set<std::string> goodMoves;
    // Kind and number as UCI prints them, seen from the side to move: a lost position for Black to
    // move is "cp -32716".
    const char* uciScore;
};

class SyzygyRootPlay : public ::testing::TestWithParam<RootCase> {};

TEST_P(SyzygyRootPlay, KeepsTheTableResultAndShowsIt) {
    SKIP_WITHOUT_SYZYGY_TABLES();
    const RootCase& root = GetParam();
    const std::string reply = Reply(
        {"uci", "setoption name SyzygyPath value " + ENGINE_TABLES, std::string("position fen ") + root.fen, root.go});
    // Any move of the set will do, since several moves can keep the same table result.
    EXPECT_TRUE(root.goodMoves.count(UciBestMove(reply)) == 1) << reply;
    // The " nodes " after the score closes the match, so "cp 0" cannot pass on the start of a
    // longer number.
    EXPECT_NE(reply.find(std::string(" score ") + root.uciScore + " nodes "), std::string::npos) << reply;
    // The count must start with a digit from 1 to 9: the tables were really probed, not merely
    // loaded.
    EXPECT_TRUE(std::regex_search(reply, std::regex(" nps [0-9]+ tbhits [1-9][0-9]* time "))) << reply;
}

// White's legal moves less three: e1c3, e1e3 and e1e4 put the queen beside the king on d3 with no
// guard, and its capture leaves bare kings. On d2 and e2 the king on d1 protects her.
const std::set<std::string> KQK_WINS = {"d1c1", "e1f1", "e1g1", "e1h1", "e1d2", "e1e2", "e1f2", "e1g3",
                                        "e1b4", "e1h4", "e1a5", "e1e5", "e1e6", "e1e7", "e1e8"};
// Rook moves that lose the rook at once are left out, such as a6e6, taken by the king on d5, or
// a6h6, taken by the rook on h7.
const std::set<std::string> PHILIDOR_DRAWS = {"e8d8", "e8f8", "a6a1", "a6a2", "a6a3",
                                              "a6a4", "a6a5", "a6b6", "a6g6"};

// In searchmovesKeepTheDraw, a6d6, a6e6 and a6h6 each give the rook away, so a6b6 is the one
// acceptable answer. In theLoserSeesTheLoss, d3c4 and d3d4 are Black's only legal moves, so that
// case really tests the score.
INSTANTIATE_TEST_SUITE_P(
    Tables, SyzygyRootPlay,
    ::testing::Values(
        RootCase{"queenWins", "8/8/8/8/8/3k4/8/3KQ3 w - - 0 1", "go depth 4", KQK_WINS, "cp 32716"},
        RootCase{"philidorHolds", "4k3/7R/r7/3KP3/8/8/8/8 b - - 0 1", "go depth 5", PHILIDOR_DRAWS, "cp 0"},
        // Among the user's moves, the drawing one; among losing ones only, still a move.
        RootCase{"searchmovesKeepTheDraw", "4k3/7R/r7/3KP3/8/8/8/8 b - - 0 1",
                 "go depth 5 searchmoves a6d6 a6e6 a6b6 a6h6", {"a6b6"}, "cp 0"},
        RootCase{"onlyLosingMovesListed", "4k3/7R/r7/3KP3/8/8/8/8 b - - 0 1", "go depth 3 searchmoves a6d6 a6e6",
                 {"a6d6", "a6e6"}, "cp -32716"},
        // The defender of a lost position (KQvK, Black to move) is shown the loss.
        RootCase{"theLoserSeesTheLoss", "8/8/8/8/8/3k4/8/3KQ3 b - - 0 1", "go depth 4",
                 {"d3c4", "d3d4"}, "cp -32716"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SyzygyRoot, XboardThinkingShowsTheTableScore) {
    SKIP_WITHOUT_SYZYGY_TABLES();
    const std::string reply = Reply({"xboard", "egtpath syzygy " + ENGINE_TABLES, "post", "sd 4",
                                     "setboard 8/8/8/8/8/3k4/8/3KQ3 w - - 0 1", "go"});
    // An xboard thinking line begins with the depth and the score, so this looks for depth 4, the
    // limit set by "sd 4", followed directly by the table win.
    EXPECT_TRUE(std::regex_search(reply, std::regex(std::string("\n 4 ") + WIN_SCORE + " "))) << reply;
    std::smatch move;
    ASSERT_TRUE(std::regex_search(reply, move, std::regex("\nmove ([a-h][1-8][a-h][1-8])\n"))) << reply;
    EXPECT_EQ(KQK_WINS.count(move[1]), 1u) << reply;
}

// The counterpart of the tests above: with no folder set, the same won position shows neither
// "tbhits" nor the table score, so those two do come from the tables.
TEST(SyzygyRoot, WithoutTablesNoTbhits) {
    const std::string reply = Reply({"uci", "position fen 8/8/8/8/8/3k4/8/3KQ3 w - - 0 1", "go depth 3"});
    EXPECT_EQ(reply.find("tbhits"), std::string::npos) << reply;
    EXPECT_EQ(reply.find(std::string("cp ") + WIN_SCORE), std::string::npos) << reply;
}

}  // namespace
