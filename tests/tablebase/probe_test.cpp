#include <gtest/gtest.h>

#include "board/fen.h"
#include "board/position.h"
#include "fixtures.h"
#include "tablebase/cache.h"
#include "tablebase/catalogue.h"

namespace {

using namespace egtb;
using namespace tbtest;

// Every value of every real 3-piece table, read through the engine in one
// scheme, equals the reference bytes decoded straight from the zlib files.
class AllSchemes : public ServiceTest, public ::testing::WithParamInterface<int> {};

TEST_P(AllSchemes, DecodeEveryPositionToTheReferenceValues) {
    int scheme = GetParam();
    TempFolder folder;
    if (scheme == 0 || scheme == 7 || scheme == 9) {
        WriteReencodedTables(folder.path, scheme);
        Start(folder.path, scheme);
    } else {
        Start(RealFolder(scheme), scheme);
    }
    for (const char* name : REAL_ENDGAMES) {
        const std::vector<uint8_t>& reference = RealTableBytes(name);
        int id = -1;
        for (int i = 0; i < ENDGAME_COUNT; ++i) {
            if (std::string(endgameCatalogue[i].name) == name) id = i;
        }
        ASSERT_GE(id, 0);
        int32_t maxIndex = endgameCatalogue[id].maxIndex;
        int mismatches = 0;
        for (int side = 0; side < 2; ++side) {
            for (int32_t index = 0; index < maxIndex; ++index) {
                PackedResult value;
                ASSERT_EQ(lookupPosition(id, side, index, PROBE_HARD, &value), 1) << name << " " << index;
                mismatches += value != UnpackStoredValue(reference[side * size_t(maxIndex) + index], side);
            }
        }
        EXPECT_EQ(mismatches, 0) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, AllSchemes, ::testing::Values(0, 1, 2, 3, 4, 7, 9),
                         [](const auto& testInfo) { return "scheme" + std::to_string(testInfo.param); });

// Uncompressed files also answer without a cache, one byte at a time.
TEST_F(ServiceTest, UncompressedFilesAnswerWithoutACache) {
    TempFolder folder;
    WriteReencodedTables(folder.path, 0);
    Start(folder.path, 0);
    cacheFree();
    const std::vector<uint8_t>& reference = RealTableBytes("kpk");
    for (int32_t index = 0; index < MaxIndexOf("kpk"); index += 97) {
        for (int side = 0; side < 2; ++side) {
            PackedResult value;
            ASSERT_EQ(lookupPosition(4, side, index, PROBE_HARD, &value), 1);
            EXPECT_EQ(value, UnpackStoredValue(reference[side * size_t(MaxIndexOf("kpk")) + index], side));
        }
    }
    PackedResult value;
    EXPECT_EQ(lookupPosition(4, 0, 5, PROBE_SOFT, &value), 0);
}

struct KnownFact {
    const char* fen;
    uint32_t info;
    uint32_t plies;
};

// Mates whose lengths Stockfish confirms: "mate N" for the side to move is
// 2N - 1 plies, "mate -N" 2N plies.
constexpr KnownFact knownFacts[] = {
    {"4k3/8/8/8/8/8/4P3/4K3 w - -", INFO_WHITE_MATES, 43},  // the self-test's 3-man position, mate 22
    {"8/8/8/5k2/8/8/1Q6/K7 w - -", INFO_WHITE_MATES, 19},   // longest KQK, mate 10
    {"8/8/8/8/4k3/8/1Q6/K7 b - -", INFO_WHITE_MATES, 20},   // mate -10
    {"8/8/1k6/8/8/8/R7/K7 w - -", INFO_WHITE_MATES, 21},    // mate 11
    {"8/8/k7/8/8/8/8/K3R3 b - -", INFO_WHITE_MATES, 22},    // mate -11
    {"8/8/8/4P3/8/6k1/8/K7 w - -", INFO_WHITE_MATES, 21},   // mate 11
    {"8/8/8/4P3/8/6k1/8/K7 b - -", INFO_WHITE_MATES, 22},   // mate -11
    {"8/8/8/8/8/8/4P3/K2k4 w - -", INFO_WHITE_MATES, 25},   // mate 13
    {"8/8/8/8/8/8/8/kQK5 b - -", INFO_WHITE_MATES, 0},      // Black is mated
    {"8/8/8/8/8/8/1Q6/k1K5 b - -", INFO_WHITE_MATES, 0},
    {"8/8/8/8/8/8/1R6/k1K5 b - -", INFO_DRAW, 0},           // stalemate
    {"k7/2Q5/1K6/8/8/8/8/8 b - -", INFO_DRAW, 0},           // stalemate
    {"8/8/8/3k4/8/8/2B5/K7 w - -", INFO_DRAW, 0},
    {"8/8/8/3k4/8/8/2N5/K7 b - -", INFO_DRAW, 0},
    {"7k/7P/5K2/8/8/8/8/8 b - -", INFO_DRAW, 0},             // stalemate with a pawn
    {"k7/Q7/8/8/8/8/8/K7 w - -", INFO_ILLEGAL, 0},          // side not to move in check
};

TEST_F(ServiceTest, KnownFactsHoldInBothColours) {
    Start(RealFolder(4), 4);
    for (const KnownFact& fact : knownFacts) {
        ProbePosition position = ParsePlacement(fact.fen);
        EXPECT_EQ(Probe(position), (ProbeOutcome{1, fact.info, fact.plies})) << fact.fen;
        // The same position with colours exchanged is answered through the
        // same file with the mate sides swapped.
        uint32_t swapped = fact.info == INFO_WHITE_MATES ? INFO_BLACK_MATES : fact.info;
        EXPECT_EQ(Probe(ExchangeColours(position)), (ProbeOutcome{1, swapped, fact.plies})) << fact.fen;
    }
}

TEST_F(ServiceTest, ProbeDoesNotDependOnListOrder) {
    Start(RealFolder(4), 4);
    ProbePosition position = ParsePlacement("8/8/8/4P3/8/6k1/8/K7 w - -");
    ProbePosition reversed = position;
    reversed.whiteSquares[0] = position.whiteSquares[1];
    reversed.whitePieces[0] = position.whitePieces[1];
    reversed.whiteSquares[1] = position.whiteSquares[0];
    reversed.whitePieces[1] = position.whitePieces[0];
    EXPECT_EQ(Probe(reversed), Probe(position));
    EXPECT_EQ(position.whitePieces[0], PC_PAWN);
}

TEST_F(ServiceTest, UnknownMaterialAndBadListsFail) {
    Start(RealFolder(4), 4);
    const char* fens[] = {
        "8/8/8/3k4/8/8/8/KQRBN3 w - -",  // six pieces
        "8/8/8/3k4/8/8/8/QK6 w - -" ,     // (valid) kqk, checked below as a control
        "8/8/8/8/8/8/8/KQ6 w - -",       // no black king
        "8/8/8/3kk3/8/8/8/KQ6 w - -",    // two black kings
    };
    EXPECT_EQ(Probe(fens[0]), (ProbeOutcome{0, INFO_ILLEGAL, 0}));
    EXPECT_EQ(Probe(fens[1]).success, 1);
    for (int i = 2; i < 4; ++i) EXPECT_EQ(Probe(fens[i]), (ProbeOutcome{0, INFO_ILLEGAL, 0})) << fens[i];
    // Squares off the board and en-passant squares out of range fail.
    ProbePosition position = ParsePlacement("8/8/8/3k4/8/8/8/QK6 w - -");
    position.whiteSquares[1] = 64;
    EXPECT_EQ(Probe(position), (ProbeOutcome{0, INFO_ILLEGAL, 0}));
    position = ParsePlacement("8/8/8/3k4/8/8/8/QK6 w - -");
    position.epSquare = 65;
    EXPECT_EQ(Probe(position), (ProbeOutcome{0, INFO_ILLEGAL, 0}));
    position.epSquare = egtb::NO_SQUARE;
    position.sideToMove = 2;
    EXPECT_EQ(Probe(position), (ProbeOutcome{0, INFO_ILLEGAL, 0}));
}

TEST_F(ServiceTest, BareKingsNeedNoFiles) {
    Start("/nonexistent", 4);
    EXPECT_EQ(Probe("8/8/8/3k4/8/8/8/K7 w - -"), (ProbeOutcome{1, INFO_DRAW, 0}));
    EXPECT_EQ(Probe("8/8/8/8/8/8/1k6/K7 b - -"), (ProbeOutcome{1, INFO_ILLEGAL, 0}));
    EXPECT_EQ(Probe("8/8/8/8/8/8/8/Kk6 w - -"), (ProbeOutcome{1, INFO_ILLEGAL, 0}));
    EXPECT_EQ(Probe("7k/8/8/8/8/8/8/K7 w - -"), (ProbeOutcome{1, INFO_DRAW, 0}));
}

// Real 3-piece tables beside synthetic all-draw kpkp and kppkp tables.
class SyntheticFolder : public ServiceTest {
  protected:
    void WriteTables(bool withKppkp) {
        WriteReencodedTables(folder.path, 7);
        for (const char* name : {"kpkp", "kppkp"}) {
            if (!withKppkp && std::string(name) == "kppkp") continue;
            WriteBytes(folder.File(std::string(name) + ".gtb.cp7"), UniformTable(MaxIndexOf(name), 0, RunLengthEncode));
        }
    }
    TempFolder folder;
};

std::string logText;
void CaptureLog(const char* text) { logText += text; }

TEST_F(SyntheticFolder, SelfTestSucceedsWithAllThreeTables) {
    WriteTables(true);
    logText.clear();
    EXPECT_EQ(egtbStartService(folder.path.c_str(), 7, CaptureLog), 0);
    EXPECT_EQ(egtbAvailable, 1);
    EXPECT_EQ(logText,
              "\n3-man test -- 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n"
              "Gaviota Tablebases found, sample position shows White mates, plies=43\n\n"
              "4-man test -- 8/8/8/p7/1k6/8/4P3/4K3 b - - 0 1\n"
              "Gaviota Tablebases found, sample position shows Draw\n\n"
              "5-man test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\n"
              "Gaviota Tablebases found, sample position shows Draw\n\n");
}

TEST_F(SyntheticFolder, SelfTestFailsWithoutTheFiveManTable) {
    WriteTables(false);
    logText.clear();
    EXPECT_EQ(egtbStartService(folder.path.c_str(), 7, CaptureLog), 1);
    EXPECT_EQ(egtbAvailable, 0);
    EXPECT_NE(logText.find("Draw\n\n5-man test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\n"
                           "Tablebase info not available\n\n"),
              std::string::npos)
        << logText;
}

TEST_F(ServiceTest, SelfTestReportsMissingTablebases) {
    logText.clear();
    EXPECT_EQ(egtbStartService("/nonexistent;", 4, CaptureLog), 1);
    EXPECT_EQ(egtbAvailable, 0);
    EXPECT_EQ(logText,
              "\n3-man test -- 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\nTablebase info not available\n\n"
              "4-man test -- 8/8/8/p7/1k6/8/4P3/4K3 b - - 0 1\nTablebase info not available\n\n"
              "5-man test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\nTablebase info not available\n\n");
}

// En passant: the stored kpkp value is a draw; the capture leads into the
// real kpk table, one ply further on.
TEST_F(SyntheticFolder, EnPassantCapturesAreFoldedIn) {
    WriteTables(false);
    Start(folder.path, 7);
    struct Case {
        const char* fen;       // with the en-passant square
        const char* captured;  // the position after the capture
    } cases[] = {
        {"8/8/8/8/3pP3/8/8/K5k1 b - e3", "8/8/8/8/8/4p3/8/K5k1 w - -"},
        {"8/8/8/8/4Pp2/8/8/K5k1 b - e3", "8/8/8/8/8/4p3/8/K5k1 w - -"},
        {"k7/8/8/3Pp3/8/8/8/6K1 w - e6", "k7/8/4P3/8/8/8/8/6K1 b - -"},
    };
    for (const Case& c : cases) {
        ProbeOutcome after = Probe(c.captured);
        ASSERT_EQ(after.success, 1);
        ASSERT_NE(after.info, INFO_DRAW) << c.captured;
        ProbeOutcome withCapture = Probe(c.fen);
        EXPECT_EQ(withCapture, (ProbeOutcome{1, after.info, after.plies + 1})) << c.fen;
        ProbePosition exchanged = ExchangeColours(ParsePlacement(c.fen));
        uint32_t swapped = after.info == INFO_WHITE_MATES ? INFO_BLACK_MATES : INFO_WHITE_MATES;
        EXPECT_EQ(Probe(exchanged), (ProbeOutcome{1, swapped, after.plies + 1})) << c.fen;
    }
    // No pawn beside the advanced one, or one only "beside" across the board
    // edge: the stored draw stands.
    const char* noCapture[] = {"8/8/8/8/2p1P3/8/8/K5k1 b - e3", "8/8/8/p7/7P/8/8/K5k1 b - h3",
                               "8/8/8/8/P6p/8/8/K5k1 b - a3"};
    for (const char* fen : noCapture) EXPECT_EQ(Probe(fen), (ProbeOutcome{1, INFO_DRAW, 0})) << fen;
}

TEST_F(SyntheticFolder, EnPassantFailsWhenThePositionAfterTheCaptureCannotBeProbed) {
    WriteTables(false);
    std::remove(folder.File("kpk.gtb.cp7").c_str());
    Start(folder.path, 7);
    EXPECT_EQ(Probe("8/8/8/8/3pP3/8/8/K5k1 b - -"), (ProbeOutcome{1, INFO_DRAW, 0}));
    EXPECT_EQ(Probe("8/8/8/8/3pP3/8/8/K5k1 b - e3"), (ProbeOutcome{0, INFO_ILLEGAL, 0}));
}

TEST_F(ServiceTest, ChooseAndOneMore) {
    const PackedResult draw = 0, illegal = 3;
    auto white = [](uint32_t plies) { return PackResult(INFO_WHITE_MATES, plies); };
    auto black = [](uint32_t plies) { return PackResult(INFO_BLACK_MATES, plies); };
    struct Case {
        PackedResult a, b, forWhite, forBlack;
    } cases[] = {
        {white(5), draw, white(5), draw},        {draw, black(4), draw, black(4)},
        {white(5), white(9), white(5), white(9)}, {black(4), black(8), black(8), black(4)},
        {white(7), black(2), white(7), black(2)}, {illegal, black(2), black(2), black(2)},
        {white(3), illegal, white(3), white(3)},  {draw, draw, draw, draw},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose(0, c.a, c.b), c.forWhite) << c.a << " " << c.b;
        EXPECT_EQ(choose(1, c.a, c.b), c.forBlack) << c.a << " " << c.b;
        EXPECT_EQ(choose(0, c.b, c.a), c.forWhite) << c.a << " " << c.b;
        EXPECT_EQ(choose(1, c.b, c.a), c.forBlack) << c.a << " " << c.b;
    }
    EXPECT_EQ(oneMore(white(4)), white(5));
    EXPECT_EQ(oneMore(black(0)), black(1));
    EXPECT_EQ(oneMore(draw), draw);
    EXPECT_EQ(oneMore(illegal), illegal);
}

// The score wrapper on searchPosition.
class ScoreWrapper : public ServiceTest {
  protected:
    int Score(const char* fen, int cacheOnly) {
        EXPECT_EQ(ParseFen(fen, searchPosition, nullptr), 0);
        searchSide = nSideToMove;
        return egtbProbeScore(cacheOnly);
    }
    void TearDown() override {
        egtbAvailable = 0;
        ServiceTest::TearDown();
    }
};

TEST_F(ScoreWrapper, ScoresAreForTheSideToMove) {
    Start(RealFolder(4), 4);
    egtbAvailable = 1;
    struct Case {
        const char* fen;
        int score;
    } cases[] = {
        {"8/8/8/5k2/8/8/1Q6/K7 w - - 0 1", 32767 - 19},   {"8/8/8/8/4k3/8/1Q6/K7 b - - 0 1", 20 - 32767},
        {"k7/1q6/8/8/5K2/8/8/8 b - - 0 1", 32767 - 19},   {"k7/1q6/8/4K3/8/8/8/8 w - - 0 1", 20 - 32767},
        {"8/8/8/3k4/8/8/2B5/K7 w - - 0 1", 0},            {"8/8/8/8/8/8/8/kQK5 b - - 0 1", -32767},
        {"8/8/8/3k4/8/8/8/K7 w - - 0 1", 0},              {"8/8/8/3k4/8/8/8/KQRBN3 w - - 0 1", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Score(c.fen, 0), c.score) << c.fen;
}

// Positions no game reaches (the kings side by side, the side not to move
// in check): the tables answer "illegal", and the wrapper has no answer for
// them, without a word on standard output ("eval" prints there).
TEST_F(ScoreWrapper, IllegalPositionsHaveNoAnswerAndPrintNothing) {
    Start(RealFolder(4), 4);
    egtbAvailable = 1;
    for (const char* fen : {"8/8/8/8/8/8/8/kK6 w - - 0 1", "8/8/8/8/8/8/1Q6/kK6 w - - 0 1",
                            "3k4/4P3/8/8/8/8/8/4K3 w - - 0 1"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(Score(fen, 0), 1) << fen;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << fen;
    }
}

TEST_F(ScoreWrapper, UnavailableAndCacheOnlyProbes) {
    Start(RealFolder(4), 4);
    egtbAvailable = 0;
    EXPECT_EQ(Score("8/8/8/5k2/8/8/1Q6/K7 w - - 0 1", 0), -1);
    egtbAvailable = 1;
    // Nothing cached yet: no answer, and the endgame stays usable.
    EXPECT_EQ(Score("8/8/8/5k2/8/8/1Q6/K7 w - - 0 1", 1), 1);
    EXPECT_EQ(endgameCatalogue[0].status, STATUS_USABLE);
    EXPECT_EQ(Score("8/8/8/5k2/8/8/1Q6/K7 w - - 0 1", 0), 32767 - 19);
    EXPECT_EQ(Score("8/8/8/5k2/8/8/1Q6/K7 w - - 0 1", 1), 32767 - 19);
}

TEST_F(ScoreWrapper, ConvertsTheEnPassantSquare) {
    Start(RealFolder(4), 4);
    egtbAvailable = 1;
    // A white pawn that has just reached e4, Black to move: e3 (20).
    Score("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", 0);
    ProbePosition expected = ParsePlacement("4k3/8/8/8/4P3/8/8/4K3 b - e3");
    EXPECT_EQ(expected.epSquare, 20);
    // A black pawn on d5, White to move: d6 (43); the score is the kpk one.
    int withEp = Score("4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1", 0);
    EXPECT_EQ(withEp, Score("4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", 0));
    EXPECT_EQ(Score("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", 0), Score("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1", 0));
}

// A hard probe that cannot be answered disables its endgame for good.
TEST_F(ServiceTest, MissingFileDisablesTheEndgameUntilShutdown) {
    TempFolder folder;
    Start(folder.path, 9);
    EXPECT_EQ(Probe("8/8/8/5k2/8/8/1Q6/K7 w - -"), (ProbeOutcome{0, INFO_ILLEGAL, 0}));
    EXPECT_EQ(endgameCatalogue[0].status, STATUS_DISABLED);
    WriteReencodedTables(folder.path, 9);
    EXPECT_EQ(Probe("8/8/8/5k2/8/8/1Q6/K7 w - -"), (ProbeOutcome{0, INFO_ILLEGAL, 0}));
    EXPECT_EQ(endgameCatalogue[0].file, nullptr);
    // Other endgames are still usable, and a restart finds the file.
    EXPECT_EQ(Probe("8/8/1k6/8/8/8/R7/K7 w - -"), (ProbeOutcome{1, INFO_WHITE_MATES, 21}));
    egtbShutdown();
    Start(folder.path, 9);
    EXPECT_EQ(Probe("8/8/8/5k2/8/8/1Q6/K7 w - -"), (ProbeOutcome{1, INFO_WHITE_MATES, 19}));
}

TEST_F(ServiceTest, SchemesWithoutDecoderOrSuffixFindNothing) {
    TempFolder folder;
    for (const char* name : REAL_ENDGAMES) {
        WriteBytes(folder.File(std::string(name) + ".gtb.cp5"),
                   CompressedTable(RealTableBytes(name), MaxIndexOf(name), StoreUnchanged));
    }
    for (int scheme : {5, 6, 8, 10, -1, 1000}) {
        Start(folder.path, scheme);
        EXPECT_EQ(Probe("8/8/8/5k2/8/8/1Q6/K7 w - -"), (ProbeOutcome{0, INFO_ILLEGAL, 0})) << scheme;
        EXPECT_EQ(endgameCatalogue[0].status, STATUS_DISABLED);
        egtbShutdown();
    }
    // Scheme 5 finds its files but cannot decode them.
    Start(folder.path, 5);
    EXPECT_NE(endgameCatalogue[4].file, nullptr);
}

TEST_F(ServiceTest, PathsTooLongForTheBufferAreSkipped) {
    std::string tooLong(PATH_SIZE, 'x');
    Start("/" + tooLong + ";" + RealFolder(4), 4);
    EXPECT_EQ(Probe("8/8/8/5k2/8/8/1Q6/K7 w - -"), (ProbeOutcome{1, INFO_WHITE_MATES, 19}));
    egtbShutdown();
    Start("/" + tooLong, 4);
    EXPECT_EQ(Probe("8/8/8/5k2/8/8/1Q6/K7 w - -"), (ProbeOutcome{0, INFO_ILLEGAL, 0}));
}

}  // namespace
