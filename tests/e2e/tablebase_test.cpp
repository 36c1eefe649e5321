// Tablebases through the real binary: the start-up self-test in the log,
// tablebase scores from "eval", and a mate played out.
#include <gtest/gtest.h>

#include <string>

#include "tablebase/catalogue.h"
#include "tests/e2e/engine_session.h"
#include "tests/tablebase/fixtures.h"

namespace {

// Writes table files for one compression type into a temporary folder, hands that folder to the
// engine through its settings text or an "egtpath" command, and judges the engine by what it
// prints and logs. TablebaseFolder makes the files and the matching settings; a session then takes
// commands as a front end would send them. Tests that check the log read it after WaitForExit, so
// the session has finished writing. Each folder is declared before the session that uses it, so
// the session is destroyed first.
constexpr char DRAWN = 0;  // the stored byte of a draw

// Real 3-piece tables (Debian's files for schemes 1 to 4, re-encoded ones
// otherwise) and all-draw 4- and 5-piece tables for the self-test.
struct TablebaseFolder {
    // For schemes 1 to 4 the temporary folder gets just the all-draw tables, and Settings() adds
    // the folder with the real 3-piece ones. For the others, such as 7, the re-encoded 3-piece
    // tables are written here too. Passing false leaves out kppkp, the table behind the 5-man
    // self-test.
    explicit TablebaseFolder(int compression, bool withFivePieces = true) : scheme(compression) {
        if (scheme < 1 || scheme > 4) tbtest::WriteReencodedTables(files.path, scheme);
        std::vector<const char*> synthetic = {"kpkp"};
        if (withFivePieces) synthetic.push_back("kppkp");
        for (const char* name : synthetic) {
            std::string path = files.File(std::string(name) + egtb::FileSuffix(scheme));
            int32_t maxIndex = tbtest::MaxIndexOf(name);
            // Scheme 0 is written as plain bytes, 2 * maxIndex of them, with no encoder. The
            // size_t conversion comes before the doubling, so the product can't overflow int32_t.
            if (scheme == 0) {
                tbtest::WriteBytes(path, std::vector<uint8_t>(2 * size_t(maxIndex), DRAWN));
            } else {
                tbtest::WriteBytes(path, tbtest::UniformTable(maxIndex, DRAWN, tbtest::SchemeEncoder(scheme)));
            }
        }
    }
    // The folders as the engine names them (on Windows with a drive letter).
    std::string Settings() const {
        std::string folders = EnginePath(files.path);
        // Both folders are needed: the real one holds the 3-piece tables, the temporary one the 4-
        // and 5-piece tables.
        if (scheme >= 1 && scheme <= 4) folders = EnginePath(tbtest::RealFolder(scheme)) + ";" + folders;
        return "logfile=1\negtbcompressiontype=" + std::to_string(scheme) + "\negtbfolder=" + folders + "\n";
    }
    int scheme;
    tbtest::TempFolder files;
};

// Cuts off what the engine printed before the evaluation. If there is no evaluation, the whole
// output comes back, so a failing test can show it.
std::string EvalReply(const std::string& settings, const std::string& fen) {
    std::string output = RunSession(settings.c_str(), {"xboard", "setboard " + fen, "eval"});
    size_t start = output.find("static evaluation");
    return start == std::string::npos ? output : output.substr(start);
}

class EverySchemeTest : public ::testing::TestWithParam<int> {};

TEST_P(EverySchemeTest, SelfTestPassesAndEvalGivesTheTablebaseScore) {
    TablebaseFolder folder(GetParam());
    EngineSession session(folder.Settings().c_str());
    session.Start();
    for (const char* line : {"xboard", "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "eval",
                             "setboard k7/8/8/8/8/8/P7/K7 w - - 0 1", "eval", "quit"}) {
        session.Send(line);
    }
    ASSERT_EQ(session.WaitForExit(), 0);
    // The score matches the self-test's distance to mate: 32767 - 43 plies = 32724. The reply ends
    // its position with "0 0" although "0 1" was sent.
    EXPECT_NE(session.output().find("static evaluation of 4k3/8/8/8/8/8/4P3/4K3 w - - 0 0 = 32724, sig = "),
              std::string::npos)
        << session.output();
    EXPECT_NE(session.output().find("static evaluation of k7/8/8/8/8/8/P7/K7 w - - 0 0 = 0, sig = "),
              std::string::npos);
    std::string log = session.LogText();
    // One search string for all three results also checks their order and that nothing stands
    // between them. The two draws come from the all-draw tables, so they say nothing about the
    // true value of these positions.
    EXPECT_NE(log.find("\n3-man test -- 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n"
                       "Gaviota Tablebases found, sample position shows White mates, plies=43\n\n"
                       "4-man test -- 8/8/8/p7/1k6/8/4P3/4K3 b - - 0 1\n"
                       "Gaviota Tablebases found, sample position shows Draw\n\n"
                       "5-man test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\n"
                       "Gaviota Tablebases found, sample position shows Draw\n\n"),
              std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(Schemes, EverySchemeTest, ::testing::Values(0, 1, 2, 3, 4, 7, 9),
                         [](const auto& testInfo) { return "scheme" + std::to_string(testInfo.param); });

TEST(Tablebases, WithoutFivePieceFilesTheEngineEvaluates) {
    TablebaseFolder folder(7, false);
    std::string reply = EvalReply(folder.Settings(), "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    // The 3-piece tables are in the folder, yet the tablebase score must not appear when the
    // 5-piece table is missing.
    EXPECT_EQ(reply.find("= 32724"), std::string::npos) << reply;
    EngineSession session(folder.Settings().c_str());
    session.Start();
    session.Send("quit");
    session.WaitForExit();
    std::string log = session.LogText();
    EXPECT_NE(log.find("5-man test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\nTablebase info not available\n\n"),
              std::string::npos)
        << log;
}

TEST(Tablebases, WithoutFilesNoTestFinds) {
    tbtest::TempFolder empty;
    std::string settings = "logfile=1\negtbfolder=" + EnginePath(empty.path) + "\n";
    EngineSession session(settings.c_str());
    session.Start();
    session.Send("quit");
    session.WaitForExit();
    std::string log = session.LogText();
    size_t found = 0;
    // Each hit is counted and the search goes on one character later. Three are expected, one for
    // each of the 3-, 4- and 5-man tests.
    for (size_t at = 0; (at = log.find("Tablebase info not available\n\n", at)) != std::string::npos; ++at) ++found;
    EXPECT_EQ(found, 3u) << log;
}

// Five pieces or fewer that no game reaches: refused like any such position,
// and "eval" then scores the game as it was; no "FATAL ERROR" line ever.
TEST(Tablebases, IllegalPositionsAreRefusedAndEvalNeverPrintsAFatalError) {
    TablebaseFolder folder(4);
    // In the first position White is to move while its pawn on e7 already attacks the king on d8;
    // in the second the kings stand side by side.
    for (const char* fen : {"3k4/4P3/8/8/8/8/8/4K3 w - - 0 1", "8/8/8/8/8/8/8/kK6 w - - 0 1"}) {
        std::string reply = RunSession(folder.Settings().c_str(), {"xboard", std::string("setboard ") + fen, "eval"});
        EXPECT_NE(reply.find("tellusererror Illegal position\nstatic evaluation of "
                             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0 = "),
                  std::string::npos)
            << reply;
        EXPECT_EQ(reply.find("FATAL"), std::string::npos) << reply;
    }
}

// Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

constexpr char KPK_WON[] = "static evaluation of 4k3/8/8/8/8/8/4P3/4K3 w - - 0 0 = 32724, sig = ";
// Stops before the sample result, so it matches a successful 5-man test whatever the result, and
// never a "not available" one.
constexpr char FOUND_5_MAN[] = "5-man test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\nGaviota Tablebases found";

// "egtpath gaviota" restarts the service with the folders (";" or ","); the
// self-test writes its lines again. A missing folder or another type changes
// nothing.
TEST(Tablebases, EgtpathRestartsTheServiceWithItsFolders) {
    TablebaseFolder folder(4);
    const std::string folders = EnginePath(tbtest::RealFolder(4)) + "," + EnginePath(folder.files.path);
    // No folder is set, so the start-up self-test and the first "eval" run without tables.
    EngineSession session("logfile=1\negtbcompressiontype=4\n");
    session.Start();
    for (const std::string& line :
         {std::string("xboard"), std::string("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"), std::string("eval"),
          "egtpath gaviota " + folders, std::string("eval"), std::string("egtpath gaviota /nowhere"),
          std::string("egtpath nalimov /tmp"), std::string("eval"), std::string("quit")}) {
        session.Send(line);
    }
    ASSERT_EQ(session.WaitForExit(), 0);
    const std::string& output = session.output();
    EXPECT_EQ(Count(output, KPK_WON), 2) << output;
    // The first evaluation of the output must not be the first one with the tablebase score. The
    // count of 2 above makes sure that such a score exists, so two failed searches can't pass as a
    // difference.
    EXPECT_NE(output.find("static evaluation"), output.find(KPK_WON)) << "the first eval has no tablebases";
    std::string log = session.LogText();
    // One self-test at start-up and one after the valid "egtpath"; "/nowhere" and "nalimov" add
    // none. Only the second finds the 5-piece table.
    EXPECT_EQ(Count(log, "3-man test -- "), 2) << log;
    EXPECT_EQ(Count(log, FOUND_5_MAN), 1) << log;
}

TEST(Tablebases, EgtpathWaitsForARunningSearchAndCompressionRestartsToo) {
    TablebaseFolder folder(9);
    EngineSession session("logfile=1\negtbcompressiontype=9\n");
    session.Start();
    for (const std::string& line :
         {std::string("xboard"), std::string("analyze"), "egtpath gaviota " + EnginePath(folder.files.path),
          std::string("."), std::string("exit"), std::string("option Tablebase compression=4"),
          std::string("option Tablebase compression=9"), std::string("quit")}) {
        session.Send(line);
    }
    // Four self-tests of a whole folder: slow in the sanitizer builds.
    ASSERT_EQ(session.WaitForExit(60), 0);
    std::string log = session.LogText();
    // Start-up, "egtpath" and the two compression options make four.
    EXPECT_EQ(Count(log, "3-man test -- "), 4) << log;
    const size_t exit = log.find("> Received exit");
    // Searching from "egtpath" and from the later "exit" must lead to the same self-test. One run
    // during the analysis would be found by the first search alone.
    EXPECT_EQ(log.find("3-man test -- ", log.find("> Received egtpath")), log.find("3-man test -- ", exit))
        << "no restart while the analysis runs";
    // The folder holds tables of scheme 9 only, so the test at scheme 4 finds none, and neither
    // does the one at start-up, before any folder is known.
    EXPECT_EQ(Count(log, FOUND_5_MAN), 2) << log;  // after egtpath, and back at scheme 9
}

TEST(Tablebases, QueenAgainstKingIsPlayedOutToMate) {
    TablebaseFolder folder(4);
    EngineSession session(folder.Settings().c_str());
    session.Start();
    for (const char* line : {"xboard", "level 0 1 0", "time 1000", "setboard 8/8/8/4k3/8/8/8/KQ6 w - - 0 1"}) {
        session.Send(line);
    }
    // The engine plays both sides: each "go" hands it the side to move; "eval"
    // after each move makes sure an announcement of the move has arrived.
    size_t from = 0;
    // Queen against king is mate in at most 10 moves with best play, so 40 plies leave ample room
    // while still ending a game that makes no progress.
    for (int ply = 0; ply < 40 && session.output().find("{Checkmate}") == std::string::npos; ++ply) {
        session.Send("go");
        ASSERT_TRUE(session.WaitFor("\nmove ", 20, from)) << session.output();
        session.Send("eval");
        ASSERT_TRUE(session.WaitFor("static evaluation", 20, from));
        // Steps past this evaluation, so the next waits can't be met by the move or evaluation of
        // an earlier ply.
        from = session.output().find("static evaluation", from) + 1;
    }
    EXPECT_NE(session.output().find("\n1-0 {Checkmate}\n"), std::string::npos) << session.output();
}

}  // namespace
