// The engine's Syzygy probes against Debian's fathom command on the same
// tables: the verdict of the WDL probe and the result the root ranking
// reports, on random legal placements of the tables' material (a fixed seed,
// so the same positions every run).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "tablebase/syzygy.h"
#include "tests/tablebase/syzygy_tables.h"

namespace {

const std::string TABLES = SyzygyTables();
constexpr const char* FATHOM = "/usr/games/fathom";
constexpr int POSITIONS_PER_MATERIAL = 16;

const char* const MATERIALS[] = {"KQvK",  "KRvK",  "KBNvK", "KPvK",   "KBPvK",  "KNvKP",  "KPvKP",  "KQvKR",
                                 "KRvKB", "KQvKQ", "KRPvKR", "KRRvKR", "KQRvKR", "KRBvKR", "KRNvKR", "KPPvK"};

void NoLog(const char*) {}

// A placement of the material on a FEN board, pawns on ranks 2 to 7, both
// sides' pieces as the name gives them (White first); side random.
std::string RandomFen(const std::string& material, std::mt19937& random) {
    char board[64];
    std::fill(board, board + 64, '.');
    bool white = true;
    for (char letter : material) {
        if (letter == 'v') {
            white = false;
            continue;
        }
        int square;
        do {
            square = static_cast<int>(random() % 64);
        } while (board[square] != '.' || (letter == 'P' && (square < 8 || square >= 56)));
        board[square] = white ? letter : static_cast<char>(letter - 'A' + 'a');
    }
    std::string fen;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char cell = board[row * 8 + file];
            if (cell == '.') {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += cell;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (row < 7) fen += '/';
    }
    fen += random() % 2 == 0 ? " w - - 0 1" : " b - - 0 1";
    return fen;
}

// Positions a game can reach that still have a legal move.
std::vector<std::string> SamplePositions() {
    std::mt19937 random(20261215);
    std::vector<std::string> fens;
    for (const char* material : MATERIALS) {
        int found = 0;
        while (found < POSITIONS_PER_MATERIAL) {
            const std::string fen = RandomFen(material, random);
            Position position;
            if (SetUpPosition(fen.c_str(), position) != 0 || !IsReachablePosition(position, nSideToMove)) continue;
            MoveList list;
            if (GenerateMoves(position, nSideToMove, 0, list) == 0) continue;
            fens.push_back(fen);
            ++found;
        }
    }
    return fens;
}

// fathom's WDL line ("Win", "CursedWin", ...) as a verdict; NO_ANSWER when
// it has none.
int FathomVerdict(const std::string& fen) {
    const std::string command = std::string(FATHOM) + " --path=" + TABLES + " '" + fen + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return SYZYGY_NO_ANSWER;
    char line[4096];
    std::string wdl;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text(line);
        if (text.rfind("[WDL \"", 0) == 0) wdl = text.substr(6, text.find('"', 6) - 6);
    }
    pclose(pipe);
    if (wdl == "Win") return SYZYGY_WIN;
    if (wdl == "CursedWin") return SYZYGY_CURSED_WIN;
    if (wdl == "Draw") return SYZYGY_DRAW;
    if (wdl == "BlessedLoss") return SYZYGY_BLESSED_LOSS;
    if (wdl == "Loss") return SYZYGY_LOSS;
    return SYZYGY_NO_ANSWER;
}

TEST(SyzygyAgainstFathom, VerdictsAndRootResultsAgree) {
    SKIP_WITHOUT_SYZYGY_TABLES();
    if (!std::filesystem::exists(FATHOM)) GTEST_SKIP() << "no " << FATHOM;
    ASSERT_EQ(SyzygyStart(TABLES.c_str(), NoLog), 1);
    const std::vector<std::string> fens = SamplePositions();
    ASSERT_GE(fens.size(), 200u);
    int verdicts[SYZYGY_WIN + 1] = {};
    for (const std::string& fen : fens) {
        SCOPED_TRACE(fen);
        const int expected = FathomVerdict(fen);
        ASSERT_NE(expected, SYZYGY_NO_ANSWER);
        ++verdicts[expected];
        Position position;
        ASSERT_EQ(SetUpPosition(fen.c_str(), position), 0);
        const int side = nSideToMove;
        EXPECT_EQ(SyzygyProbeWdl(position, side), expected);
        MoveList list;
        const int count = GenerateMoves(position, side, 0, list);
        int score = 1;
        EXPECT_GT(SyzygyRankRootMoves(position, side, list, count, 0, 1, &score), 0);
        EXPECT_EQ(score, SyzygyScore(expected, 0, 1));
    }
    // The sample holds wins, draws and losses alike.
    EXPECT_GT(verdicts[SYZYGY_WIN], 0);
    EXPECT_GT(verdicts[SYZYGY_DRAW], 0);
    EXPECT_GT(verdicts[SYZYGY_LOSS], 0);
    SyzygyStop();
}

}  // namespace
