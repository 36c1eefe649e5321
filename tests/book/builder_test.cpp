/*
 * Checks the way from opening text to finished book files: ReadOpeningLine turns a game into
 * moves, MarkPlayableMoves decides which of them the book may play, and BuildBooks packs the lines
 * into a tournament book and a main book. The round-trip tests load those bytes and probe the
 * positions of the lines, so the writer and the reader are held to the same marks. The board, the
 * key tables and the loaded books are global state, so a book has to be loaded before
 * ExpectBookOffersThePlayableMoves probes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/book/book_fixture.h"

namespace {

// Squares count from A1 along the ranks, so 12 is file 12 % 8 = 4 and rank 12 / 8 = 1, which reads
// E2. The capitals match the spelling of Candidates().
std::string MoveName(BookMove move) {
    return std::string{static_cast<char>('A' + move.from % 8), static_cast<char>('1' + move.from / 8),
                       static_cast<char>('A' + move.to % 8), static_cast<char>('1' + move.to / 8)};
}

OpeningLine Line(const std::string& text) {
    OpeningLine line;
    std::string error;
    EXPECT_EQ(ReadOpeningLine(text, line, error), 1) << text << ": " << error;
    return line;
}

// A file that cannot be opened gives an empty vector rather than an error, so it shows up only as
// a mismatch with the built bytes.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct ReadCase {
    const char* text;
    int result;
    size_t moves;
};

TEST(BookBuilder, ReadsGamesInCoordinateNotation) {
    const char* shuffle[] = {"g1f3 ", "g8f6 ", "f3g1 ", "f6g8 "};
    std::string shuffles;
    // Four plies bring both knights home, so the moves stay legal for all 250 plies. That is more
    // than BOOK_LINE_MAX: the surplus is dropped and the line still counts as read.
    for (int ply = 0; ply < 250; ++ply) shuffles += shuffle[ply % 4];
    const ReadCase cases[] = {
        {"e2e4 e7e5 g1f3 *", 1, 3},
        {"", 0, 0},
        {"[ECO \"C20\"]", 0, 0},
        {"*", 0, 0},
        {"e2e4 e7e5 1-0 g1f3", 1, 2},
        {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 1/2-1/2", 1, 8},
        {"e2e4 e2e4", -1, 0},
        {"g1e2", -1, 0},
        {"e2e4 e7e5x", -1, 0},
        {"1. e2e4", -1, 0},
        {"e2e4q", -1, 0},
        {"a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8q d8a8 *", 1, 8},
        {shuffles.c_str(), 1, BOOK_LINE_MAX},
    };
    for (const ReadCase& c : cases) {
        OpeningLine line;
        std::string error;
        EXPECT_EQ(ReadOpeningLine(c.text, line, error), c.result) << c.text;
        // After an error the size is compared with itself, so what a refused line holds is left
        // open.
        EXPECT_EQ(line.size(), c.result < 0 ? line.size() : c.moves) << c.text;
        EXPECT_EQ(error.empty(), c.result >= 0) << c.text;
    }
}

// Lines, how often each comes, and the rule's verdict on each move.
struct RuleCase {
    const char* line;
    int copies;
    const char* playable;
};

// The shares are taken over the whole table, so a changed count can move the verdicts of other
// rows. One more copy of the 41-fold line would leave 1. d4 f5 with 4 of 51, about 7.8 %, under
// the 8 % its row stands on. Popularity is not enough either: 2. f4 has 3 of the 7 lines after 1.
// e4 e5 and is refused, while the reply to it keeps its mark.
const RuleCase RULE_CASES[] = {
    {"e2e4 e7e5 g1f3 b8c6", 4, "1111"},
    {"e2e4 e7e5 f2f4 e5f4", 3, "1101"},  // the King's Gambit is refused
    {"b2b4 e7e5", 3, "01"},              // 1. b4 is no first move of the book
    {"d2d4 d7d5", 2, "10"},              // two lines are not enough
    {"e2e4 c7c5 g1f3 d7d6", 3, "1111"},  // 3 of the 10 lines after 1. e4
    {"d2d4 g8f6 c2c4", 41, "111"},
    {"d2d4 g8f6 g1f3", 3, "110"},        // 3 of the 44 lines after 1. d4 Nf6: below 8 %
    {"d2d4 f7f5 g2g3", 4, "111"},        // 4 of the 50 lines after 1. d4: 8 %
};

std::vector<OpeningLine> RuleLines() {
    std::vector<OpeningLine> lines;
    for (const RuleCase& c : RULE_CASES) {
        for (int copy = 0; copy < c.copies; ++copy) lines.push_back(Line(c.line));
    }
    return lines;
}

TEST(BookBuilder, RuleMarksPopularMovesOfSoundOpenings) {
    std::vector<std::vector<uint8_t>> marks = MarkPlayableMoves(RuleLines());
    size_t index = 0;
    for (const RuleCase& c : RULE_CASES) {
        std::string found;
        for (uint8_t mark : marks[index]) found += mark ? '1' : '0';
        EXPECT_EQ(found, c.playable) << c.line;
        // Copies stand next to each other, so adding their number leads to the first copy of the
        // next row; only that first copy is compared.
        index += c.copies;
    }
}

class BookRoundTrip : public BookFolder {
protected:
    // Every position before a move of the lines: the probe offers exactly
    // the moves that the rule marks playable there.
    static void ExpectBookOffersThePlayableMoves(const std::vector<OpeningLine>& lines) {
        std::vector<std::vector<uint8_t>> marks = MarkPlayableMoves(lines);
        std::map<std::string, std::set<std::string>> expected;
        for (size_t index = 0; index < lines.size(); ++index) {
            SetBookStartPosition();
            for (size_t ply = 0; ply < lines[index].size(); ++ply) {
                // The entry is made even when no move is marked here, so such a position is probed
                // too and must offer nothing. Lines that reach the same position by different
                // orders add to one set.
                std::set<std::string>& moves = expected[BookBoardFen(ply % 2 == 0)];
                if (marks[index][ply]) moves.insert(MoveName(lines[index][ply]));
                MakeBookMove(BookCell(lines[index][ply].from), BookCell(lines[index][ply].to));
            }
        }
        for (const auto& [fen, moves] : expected) {
            Probe(fen);
            std::vector<std::string> candidates = Candidates();
            EXPECT_EQ(std::set<std::string>(candidates.begin(), candidates.end()), moves) << fen;
            // The set hides duplicates; the count shows a move offered twice.
            EXPECT_EQ(candidates.size(), moves.size()) << fen;
        }
    }
};

TEST_F(BookRoundTrip, BuiltBooksOfferThePlayableMovesOfTheirLines) {
    std::vector<OpeningLine> lines = RuleLines();
    BuiltBooks books = BuildBooks(lines);
    EXPECT_EQ(books.tournamentMinLines, 1);
    EXPECT_FALSE(books.tournamentBook.empty());
    EXPECT_LT(books.tournamentBook.size(), books.mainBook.size());
    Load(&books.tournamentBook, &books.mainBook);
    ExpectBookOffersThePlayableMoves(lines);
    Probe(START_FEN);
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"D2D4", "E2E4"}));  // the most followed first
}

// 1. c4 Nf6 is too rare to be played, but 2. d4 then transposes to a
// position of the tournament book's main line 1. d4 Nf6 2. c4, where its
// reply g6 is as common as e6: the tournament book must offer both.
TEST_F(BookRoundTrip, TournamentBookOffersMovesOfTranspositionsItsLinesMeet) {
    std::vector<OpeningLine> lines;
    for (int copy = 0; copy < 3; ++copy) {
        lines.push_back(Line("d2d4 g8f6 c2c4 e7e6"));
        lines.push_back(Line("c2c4 g8f6 d2d4 g7g6"));
    }
    // These leave 1... Nf6 with 3 of the 43 replies to 1. c4, about 7 %.
    for (int copy = 0; copy < 40; ++copy) lines.push_back(Line("c2c4 e7e5"));
    // Index 1 is the first c2c4 line. Its g6 counts together with the e6 of the other order, 3 of
    // 6 in the shared position.
    EXPECT_EQ(MarkPlayableMoves(lines)[1], (std::vector<uint8_t>{1, 0, 1, 1}));
    BuiltBooks books = BuildBooks(lines);
    Load(&books.tournamentBook, &books.mainBook);
    ExpectBookOffersThePlayableMoves(lines);
}

TEST_F(BookRoundTrip, ShippedFilesAreTheBuildOfTheShippedLines) {
    const std::string source = BELVANE_SOURCE_DIR;
    std::ifstream input(source + "/tools/book/eco-lines.txt");
    ASSERT_TRUE(input.good());
    std::vector<OpeningLine> lines;
    for (std::string text; std::getline(input, text);) {
        OpeningLine line;
        std::string error;
        int result = ReadOpeningLine(text, line, error);
        ASSERT_GE(result, 0) << text << ": " << error;
        // A result of 0 is a text without moves, such as a heading or an empty line, and is
        // skipped. A negative one has already ended the test, since a dropped game would change
        // the shares.
        if (result > 0) lines.push_back(line);
    }
    BuiltBooks books = BuildBooks(lines);
    EXPECT_EQ(books.tournamentBook, ReadBytes(source + "/data/tourbook.bin"));
    EXPECT_EQ(books.mainBook, ReadBytes(source + "/data/mainbook.bin"));
    GenerateBookKeyTables();
    EXPECT_EQ(KeyTableBytes(bookKeyTables[0]), ReadBytes(source + "/data/random1.bin"));
    EXPECT_EQ(KeyTableBytes(bookKeyTables[1]), ReadBytes(source + "/data/random2.bin"));

    // Clears the generated tables, so that the start key below can only be right if
    // LoadShippedFiles filled them again.
    std::memset(bookKeyTables, 0, sizeof bookKeyTables);
    LoadShippedFiles();
    SetBookStartPosition();
    EXPECT_EQ(ComputeBookKey(), BOOK_START_KEY);
    ExpectBookOffersThePlayableMoves(lines);
}

// Irregular first moves and dubious defences are never offered.
TEST_F(BookRoundTrip, ShippedBookKeepsOutOfDubiousLines) {
    LoadShippedFiles();
    Probe(START_FEN);
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"E2E4", "D2D4", "C2C4", "G1F3"}));
    const struct {
        const char* moves;
        const char* dubious;
    } cases[] = {
        {"e2e4", "G7G5 A7A6 B8C6 F7F6 F7F5 G8H6 B7B6"},
        {"e2e4 e7e5", "F2F4 D1H5 F2F3 A2A3 D1F3"},
        {"e2e4 e7e5 g1f3", "F7F5 D7D5 F7F6 D8E7 D8F6"},
        {"e2e4 e7e5 g1f3 b8c6 f1c4", "C6D4"},
        {"d2d4", "E7E5 B7B5 B8C6 G7G5"},
        {"d2d4 d7d5", "E2E4 G2G4"},
        {"c2c4", "B7B5 G7G5"},
    };
    for (const auto& c : cases) {
        OpeningLine line = Line(c.moves);
        SetBookStartPosition();
        for (BookMove move : line) MakeBookMove(BookCell(move.from), BookCell(move.to));
        Probe(BookBoardFen(line.size() % 2 == 0));
        // Without a candidate, the checks for absent moves below would all pass.
        EXPECT_GT(bookCandidateCount, 0) << c.moves;
        std::vector<std::string> candidates = Candidates();
        std::istringstream dubious(c.dubious);
        for (std::string move; dubious >> move;) {
            EXPECT_EQ(std::count(candidates.begin(), candidates.end(), move), 0) << c.moves << " " << move;
        }
    }
}

}  // namespace
