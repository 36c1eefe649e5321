// Syzygy tables through libfathom, on the real tables (syzygy_tables.h):
// start and stop, the WDL probe, the root ranking, damaged files, and a
// cross-check against Debian's fathom command.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "search/types.h"
#include "tablebase/syzygy.h"
#include "tablebase/syzygy_files.h"
#include "tests/tablebase/fixtures.h"
#include "tests/tablebase/syzygy_tables.h"

namespace {

namespace fs = std::filesystem;

// Drives the tablebase interface through a few helpers: Start opens folders and captures the log,
// Wdl probes one FEN, and Rank generates the root moves and lets the tables pick those to keep.
// The open tables and logText are shared by the whole process, so the SyzygyTest fixture opens the
// tables before each test and closes them after it. A test that calls Start again works on
// whatever that call left open.
const std::string TABLES = SyzygyTables();
// Put into the score before ranking, so a score that was never written shows up as this number and
// not as 0, the score of a draw.
constexpr int SCORE_UNSET = 12345;

// The log callback has no context argument, so its text has to land in a file-wide string.
std::string logText;
void CaptureLog(const char* text) { logText += text; }

// Starts on folders with the log captured; the start's result.
int Start(const std::string& folders) {
    // CaptureLog appends, so without this the fixture's own start message would still stand in
    // front of the text a test compares.
    logText.clear();
    return SyzygyStart(folders.c_str(), CaptureLog);
}

// SetUpPosition leaves the side to move in the global nSideToMove, which the next setup
// overwrites. Keeping a copy beside the position lets several positions be held at once.
struct TablePosition {
    Position position;
    int side;
};

// A bad FEN is recorded with EXPECT, since ASSERT cannot return from a function with a result; the
// caller goes on with whatever was set up.
TablePosition FromFen(const char* fen) {
    TablePosition setUp{};
    EXPECT_EQ(SetUpPosition(fen, setUp.position), 0) << fen;
    setUp.side = nSideToMove;
    return setUp;
}

int Wdl(const char* fen) {
    TablePosition setUp = FromFen(fen);
    return SyzygyProbeWdl(setUp.position, setUp.side);
}

struct RootRanking {
    int kept;
    int score;
    std::vector<std::string> moves;
};

// The ranking puts the moves worth keeping at the front of the list and returns their number, so
// only the first kept entries are read. With kept at 0 the tables gave no answer and moves stays
// empty.
RootRanking Rank(const char* fen, int fiftyMoveRule) {
    TablePosition setUp = FromFen(fen);
    MoveList list;
    const int count = GenerateMoves(setUp.position, setUp.side, 0, list);
    RootRanking ranking{0, SCORE_UNSET, {}};
    ranking.kept = SyzygyRankRootMoves(setUp.position, setUp.side, list, count, 0, fiftyMoveRule, &ranking.score);
    for (int i = 0; i < ranking.kept; ++i) {
        char text[MOVE_TEXT_SIZE];
        ranking.moves.push_back(MoveToText(list.moves[i], text, 0));
    }
    return ranking;
}

// A skip or a failed ASSERT in SetUp keeps the test body from running, but TearDown still runs, so
// SyzygyStop is also called when no table was opened.
class SyzygyTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_SYZYGY_TABLES();
        ASSERT_EQ(Start(TABLES), 1);
    }
    void TearDown() override { SyzygyStop(); }
};

TEST_F(SyzygyTest, StartReportsTheTablesFound) {
    EXPECT_EQ(SyzygyLargest(), 5);
    EXPECT_EQ(logText, "Syzygy tables found: 40, up to 5 pieces\n");
}

// The first folder of the list is good, yet one missing folder refuses the whole list. The tables
// the fixture opened must stay in use, hence the 5 and the win.
TEST_F(SyzygyTest, MissingFolderIsRefusedAndChangesNothing) {
    EXPECT_EQ(Start(TABLES + ":/no/such/folder"), 0);
    EXPECT_EQ(logText, "Syzygy folder not found: /no/such/folder\n");
    EXPECT_EQ(SyzygyLargest(), 5);
    EXPECT_EQ(Wdl("8/8/8/8/8/3k4/8/3KQ3 w - - 0 1"), SYZYGY_WIN);
}

TEST_F(SyzygyTest, EmptyPathClosesTheTables) {
    // Closing counts as a successful start, so the result 1 does not mean that tables are open;
    // SyzygyLargest at 0 tells that.
    EXPECT_EQ(Start(""), 1);
    EXPECT_EQ(logText, "");
    EXPECT_EQ(SyzygyLargest(), 0);
    EXPECT_EQ(Wdl("8/8/8/8/8/3k4/8/3KQ3 w - - 0 1"), SYZYGY_NO_ANSWER);
}

TEST_F(SyzygyTest, StartPrintsNothingOnStandardOutput) {
    testing::internal::CaptureStdout();
    // The list has an empty entry in the middle and names the same folder twice; both must be
    // accepted.
    EXPECT_EQ(Start(TABLES + "::" + TABLES), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The verdict is from the view of the side to move: the first two cases share one board and go
// from win to loss as the turn changes.
struct WdlCase {
    const char* name;
    const char* fen;
    int verdict;
};

// Syzygy tables hold no en passant rights, so the last case comes out right only if the capture on
// d3 is looked at besides the table.
const WdlCase WDL_CASES[] = {
    {"KQvK, the queen's side to move", "8/8/8/8/8/3k4/8/3KQ3 w - - 0 1", SYZYGY_WIN},
    {"KQvK, the bare king to move", "8/8/8/8/8/3k4/8/3KQ3 b - - 0 1", SYZYGY_LOSS},
    {"KQvK, the queen hangs", "8/8/8/8/8/3k4/4Q3/6K1 b - - 0 1", SYZYGY_DRAW},
    {"KRvK with Black's rook", "8/8/8/8/8/3K4/8/3kr3 b - - 0 1", SYZYGY_WIN},
    {"KBNvK", "8/8/8/8/8/2k5/8/K1NB4 w - - 0 1", SYZYGY_WIN},
    {"KRPvKR Lucena", "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1", SYZYGY_WIN},
    {"KRPvKR Philidor", "3k4/R7/7r/2KP4/8/8/8/8 b - - 0 1", SYZYGY_DRAW},
    {"KPvKP, en passant wins for Black", "8/8/8/8/3Pp3/8/k7/7K b - d3 0 1", SYZYGY_WIN},
};

TEST_F(SyzygyTest, ProbesWinDrawAndLoss) {
    for (const WdlCase& c : WDL_CASES) EXPECT_EQ(Wdl(c.fen), c.verdict) << c.name;
}

// Two threads probing the same positions at once get the answers one thread
// gets, also when the tables are fresh: each round starts the tables again,
// and both threads make the first probes of every table at the same moment.
TEST_F(SyzygyTest, WdlProbesRunInParallelFromAFreshStart) {
    // Set up before any thread starts, because FromFen goes through the global side to move; the
    // threads then only probe.
    std::vector<TablePosition> positions;
    for (const WdlCase& c : WDL_CASES) positions.push_back(FromFen(c.fen));
    // Only the first probes after a start can meet fresh tables, so the start is repeated: 200
    // rounds of 8 positions in 2 threads make 3200 probes.
    constexpr int ROUNDS = 200;
    // One counter for each thread, so counting needs no lock; they are read after both joins.
    int wrong[2] = {0, 0};
    for (int round = 0; round < ROUNDS; ++round) {
        ASSERT_EQ(Start(TABLES), 1);
        std::atomic<int> waiting{2};
        auto probeAll = [&](int* mismatches) {
            // Each thread counts itself in and spins until the other has done so too, which makes
            // the first probes overlap.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
            }
            for (size_t i = 0; i < positions.size(); ++i) {
                if (SyzygyProbeWdl(positions[i].position, positions[i].side) != WDL_CASES[i].verdict) ++*mismatches;
            }
        };
        std::thread first(probeAll, &wrong[0]);
        std::thread second(probeAll, &wrong[1]);
        first.join();
        second.join();
    }
    EXPECT_EQ(wrong[0] + wrong[1], 0);
}

// What makes that safe: the start has every WDL table mapped before any
// probe, so that no probe sets one up.
TEST_F(SyzygyTest, StartMapsEveryWdlTable) {
    // Linux lists the files mapped into the process here, under their resolved paths; that is why
    // the table paths are made canonical before the search.
    std::ifstream mapsFile("/proc/self/maps");
    const std::string maps((std::istreambuf_iterator<char>(mapsFile)), std::istreambuf_iterator<char>());
    int tables = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(TABLES)) {
        if (entry.path().extension() != ".rtbw") continue;
        ++tables;
        EXPECT_NE(maps.find(fs::canonical(entry.path()).string()), std::string::npos) << entry.path();
    }
    // With no WDL file in the folder the loop would check nothing and pass.
    EXPECT_GT(tables, 0);
}

// The third FEN has five pieces, within SyzygyLargest, and still gets no answer: the largest size
// does not promise every table of that size. In the second, the board is in the tables but the
// move counter is not 0.
TEST_F(SyzygyTest, NoAnswerOffTheTables) {
    const char* fens[] = {
        "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1",          // castling rights
        "8/8/8/8/8/3k4/8/3KQ3 w - - 3 1",            // after a quiet move
        "7r/8/8/8/8/3k4/8/2QKQ3 w - - 0 1",           // a table that is not there
        "8/8/8/8/8/2pk4/8/1RKQ2r1 w - - 0 1",        // six pieces
    };
    for (const char* fen : fens) EXPECT_EQ(Wdl(fen), SYZYGY_NO_ANSWER) << fen;
}

// The second argument is the distance in plies and is taken off a win: 7 plies away scores
// SYZYGY_WIN_SCORE - 7, so nearer wins rank higher, and a loss mirrors it. The third switches the
// fifty-move rule, which turns cursed wins and blessed losses into 0.
TEST(SyzygyScore, WinsBeyondEveryEvaluationAndBelowEveryMate) {
    EXPECT_EQ(SyzygyScore(SYZYGY_WIN, 0, 1), SYZYGY_WIN_SCORE);
    EXPECT_LT(SyzygyScore(SYZYGY_WIN, 0, 1), MATE_BOUND);
    EXPECT_EQ(SyzygyScore(SYZYGY_WIN, 7, 1), SYZYGY_WIN_SCORE - 7);
    EXPECT_EQ(SyzygyScore(SYZYGY_LOSS, 7, 1), -(SYZYGY_WIN_SCORE - 7));
    EXPECT_EQ(SyzygyScore(SYZYGY_DRAW, 7, 0), 0);
    EXPECT_EQ(SyzygyScore(SYZYGY_CURSED_WIN, 3, 1), 0);
    EXPECT_EQ(SyzygyScore(SYZYGY_BLESSED_LOSS, 3, 1), 0);
    EXPECT_EQ(SyzygyScore(SYZYGY_CURSED_WIN, 3, 0), SYZYGY_WIN_SCORE - 3);
    EXPECT_EQ(SyzygyScore(SYZYGY_BLESSED_LOSS, 3, 0), -(SYZYGY_WIN_SCORE - 3));
}

TEST_F(SyzygyTest, RootKeepsTheWinningMoves) {
    // Qc3, Qe3 and Qe4 give the queen away; the other 15 moves win.
    const RootRanking ranking = Rank("8/8/8/8/8/3k4/8/3KQ3 w - - 0 1", 1);
    EXPECT_EQ(ranking.kept, 15);
    EXPECT_EQ(ranking.score, SYZYGY_WIN_SCORE);
    // The number alone could be right with the wrong moves kept, so the three drawing moves are
    // looked for by name.
    for (const char* drawn : {"e1c3", "e1e3", "e1e4"}) {
        EXPECT_EQ(std::count(ranking.moves.begin(), ranking.moves.end(), drawn), 0) << drawn;
    }
}

TEST_F(SyzygyTest, LateInTheFiftyMovesOnlyTheFastestWinIsKept) {
    // Nine plies to the next capture after Qe5, and 90 plies gone.
    const RootRanking ranking = Rank("8/8/8/8/8/3k4/8/3KQ3 w - - 90 1", 1);
    // The rule allows 100 plies, so 10 are left. The same board with the counter at 0 keeps 15
    // moves; here the slower wins no longer count.
    EXPECT_EQ(ranking.moves, std::vector<std::string>{"e1e5"});
    EXPECT_EQ(ranking.score, SYZYGY_WIN_SCORE);
}

// 95 plies gone and nine more to the capture pass 100, so the win counts only with the rule off.
// The fastest try is still the one move kept under the rule.
TEST_F(SyzygyTest, CursedWinIsADrawUnderTheFiftyMoveRule) {
    const char* fen = "8/8/8/8/8/3k4/8/3KQ3 w - - 95 1";
    EXPECT_EQ(Rank(fen, 1).score, 0);
    EXPECT_EQ(Rank(fen, 0).score, SYZYGY_WIN_SCORE);
    EXPECT_EQ(Rank(fen, 1).moves, std::vector<std::string>{"e1e5"});
}

TEST_F(SyzygyTest, RootOfALossKeepsEveryMoveAndReportsTheLoss) {
    const RootRanking ranking = Rank("8/8/8/8/8/3k4/8/3KQ3 b - - 0 1", 1);
    // Black has just two legal moves, Kc4 and Kd4: the queen and the white king cover the other
    // squares. Both lose alike, so neither is dropped.
    EXPECT_EQ(ranking.kept, 2);
    EXPECT_EQ(ranking.score, -SYZYGY_WIN_SCORE);
}

TEST_F(SyzygyTest, LucenaKeepsTheWinAndPhilidorTheDraw) {
    const RootRanking lucena = Rank("1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1", 1);
    EXPECT_GT(lucena.kept, 0);
    EXPECT_EQ(lucena.score, SYZYGY_WIN_SCORE);
    const RootRanking philidor = Rank("3k4/R7/7r/2KP4/8/8/8/8 b - - 0 1", 1);
    // Eight moves hold the draw: Kc8, Ke8, the rook to h1-h4, f6 or g6.
    EXPECT_EQ(philidor.kept, 8);
    EXPECT_EQ(philidor.score, 0);
    // Rh5 lies right beside the h-file squares that hold the draw, so the ranking has to tell it
    // from h1 to h4.
    EXPECT_EQ(std::count(philidor.moves.begin(), philidor.moves.end(), "h6h5"), 0);
}

// A kept count of 0 means no answer. It cannot be mistaken for a loss, which keeps all its moves.
TEST_F(SyzygyTest, RootWithoutTablesOrWithCastlingGivesNoAnswer) {
    EXPECT_EQ(Rank("r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1", 1).kept, 0);
    EXPECT_EQ(Rank("8/8/8/8/8/2pk4/8/1RKQ2r1 w - - 0 1", 1).kept, 0);
}

TEST_F(SyzygyTest, HitsAreCountedPerThreadAndSummed) {
    // Clears what earlier probes in this process may have counted.
    SyzygyClearHits();
    SyzygyCountHit();
    std::thread other([] {
        SyzygyCountHit();
        SyzygyCountHit();
    });
    other.join();
    // One hit here and two from a thread that has already ended: a thread's count must outlive it,
    // and the clear below must reset that share too.
    EXPECT_EQ(SyzygyHits(), 3u);
    SyzygyClearHits();
    EXPECT_EQ(SyzygyHits(), 0u);
}

// Damaged copies of real files.
struct DamageCase {
    const char* name;
    const char* file;  // the file damaged, in a folder of KQvK and KRvK
    // Gets the bytes of the intact file and returns what is written in its place; a plain function
    // pointer, so the lambdas in the table capture nothing.
    std::vector<uint8_t> (*damage)(const std::vector<uint8_t>& bytes);
    // Must match the text in parentheses of the logged refusal exactly.
    const char* fault;
};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opening the stream already creates the file, so empty input leaves a file of size 0 and not a
// missing one.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    if (bytes.empty()) return;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The size of a Syzygy file leaves 16 when divided by 64. 200 leaves 8 and 2001 leaves 17, while
// 2000 would have fitted; 16 bytes fit the pattern and must be refused all the same.
const DamageCase DAMAGE_CASES[] = {
    {"empty", "KQvK.rtbw", [](const std::vector<uint8_t>&) { return std::vector<uint8_t>{}; }, "empty"},
    {"cut in the middle", "KQvK.rtbw",
     [](const std::vector<uint8_t>& b) { return std::vector<uint8_t>(b.begin(), b.begin() + 200); },
     "cut short: no table has this size"},
    {"cut to its first 16 bytes", "KQvK.rtbw",
     [](const std::vector<uint8_t>& b) { return std::vector<uint8_t>(b.begin(), b.begin() + 16); },
     "cut short: no table has this size"},
    {"cut DTZ file", "KQvK.rtbz",
     [](const std::vector<uint8_t>& b) { return std::vector<uint8_t>(b.begin(), b.begin() + 2000 + 1); },
     "cut short: no table has this size"},
    {"wrong magic", "KQvK.rtbw",
     [](const std::vector<uint8_t>& b) {
         std::vector<uint8_t> copy = b;
         // Flipping all bits changes the byte whatever it was; the size stays right, so only the
         // magic number can give the file away.
         copy[0] ^= 0xFF;
         return copy;
     },
     "not a Syzygy table: wrong magic number"},
    {"foreign content", "KQvK.rtbw",
     [](const std::vector<uint8_t>& b) {
         // Keeps the full size, so that the content and not the length is the reason for refusal.
         std::vector<uint8_t> text(b.size(), 'x');
         return text;
     },
     "not a Syzygy table: wrong magic number"},
    {"DTZ file under a WDL name", "KQvK.rtbw",
     [](const std::vector<uint8_t>&) { return ReadAll(TABLES + "/KQvK.rtbz"); },
     "not a Syzygy table: wrong magic number"},
    {"unfinished download: full size, zeros after the header", "KQvK.rtbw",
     [](const std::vector<uint8_t>& b) {
         std::vector<uint8_t> copy(b.size(), 0);
         // The first 16 bytes stay real so the magic number still matches and only the zeros
         // behind it are wrong.
         std::copy(b.begin(), b.begin() + 16, copy.begin());
         return copy;
     },
     "ends in zeros: an unfinished download"},
    {"another table's file", "KQvK.rtbw",
     [](const std::vector<uint8_t>&) { return ReadAll(TABLES + "/KRvK.rtbw"); },
     "its header is not the table its name says"},
    {"a 4-piece table's file", "KQvK.rtbz",
     [](const std::vector<uint8_t>&) { return ReadAll(TABLES + "/KQvKR.rtbz"); },
     "its header is not the table its name says"},
};

TEST_F(SyzygyTest, DamagedFilesAreRefusedAndLogged) {
    for (const DamageCase& c : DAMAGE_CASES) {
        SCOPED_TRACE(c.name);
        tbtest::TempFolder folder;
        for (const char* name : {"KQvK.rtbw", "KQvK.rtbz", "KRvK.rtbw", "KRvK.rtbz"}) {
            const std::vector<uint8_t> bytes = ReadAll(TABLES + "/" + name);
            WriteAll(folder.File(name), std::strcmp(name, c.file) == 0 ? c.damage(bytes) : bytes);
        }
        testing::internal::CaptureStdout();
        // A refused file does not fail the start: the folder's other tables open and the fault
        // goes to the log.
        ASSERT_EQ(Start(folder.path), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        const std::string refusal =
            "Syzygy file refused: " + fs::absolute(folder.File(c.file)).string() + " (" + c.fault + ")\n";
        // Searched for and not compared whole, since the log may hold other messages of the same
        // start.
        EXPECT_NE(logText.find(refusal), std::string::npos) << logText;
        // The good table answers; the damaged one answers right or not at all.
        EXPECT_EQ(Wdl("8/8/8/8/8/3K4/8/3kr3 b - - 0 1"), SYZYGY_WIN);
        const int kqk = Wdl("8/8/8/8/8/3k4/8/3KQ3 b - - 0 1");
        EXPECT_TRUE(kqk == SYZYGY_LOSS || kqk == SYZYGY_NO_ANSWER) << kqk;
        const RootRanking ranking = Rank("8/8/8/8/8/3k4/8/3KQ3 w - - 0 1", 1);
        EXPECT_TRUE(ranking.kept == 0 || ranking.score == SYZYGY_WIN_SCORE) << ranking.score;
        // Closes the tables while the temporary folder still exists; it leaves scope at the end of
        // this round.
        SyzygyStop();
    }
}

// The name is passed apart from the path, so each bad name is paired with the path of a real
// table, and the name is what is wrong.
TEST(SyzygyFiles, NamesThatAreNoTablesAreRefused) {
    for (const char* name : {"KQvK.rtbx", "QKvK.rtbw", "KQK.rtbw", "KvK.rtbw", "KQQQQvKR.rtbw", "KXvK.rtbz"}) {
        EXPECT_NE(SyzygyFileFault(TABLES + "/KQvK.rtbw", name), nullptr) << name;
    }
}

// The counterpart to the refusals: a check that found fault with everything would pass those tests
// and fail here.
TEST(SyzygyFiles, EveryRealFilePasses) {
    SKIP_WITHOUT_SYZYGY_TABLES();
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(TABLES)) {
        const std::string name = entry.path().filename().string();
        // Matches both .rtbw and .rtbz and passes over anything else in the folder.
        if (name.find(".rtb") == std::string::npos) continue;
        ++files;
        EXPECT_EQ(SyzygyFileFault(entry.path().string(), name), nullptr) << name;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
