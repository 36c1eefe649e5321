/*
 * Plays moves on the opening book's own board and checks the pieces and the key kept in bookKey.
 * That board is the global bookBoard, separate from the engine's Position, and MakeBookMove
 * updates board and key together, so the key can be compared with ComputeBookKey after a move. The
 * key tables are global as well and are generated before keys are compared. The remaining tests
 * cover the cell numbering, the generated tables and king moves near the edge.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/book/book_fixture.h"
#include "tests/case_names.h"

namespace {

// Squares count from 0 to 63 along the ranks from a1, while cells are 10 * file + rank. e2 is
// square 12 and cell 42.
int CellOf(const char* square) { return BookCell(SquareOf(square)); }

// Plays coordinate moves from the start position; the kept key must equal
// the key from scratch after every move.
void PlayFromStart(const std::string& moves) {
    SetBookStartPosition();
    std::istringstream words(moves);
    std::string word;
    while (words >> word) {
        // Only two cells are passed, so MakeBookMove has to recognise castling and en passant from
        // the board. SquareOf reads just two characters, so the word need not be split.
        MakeBookMove(CellOf(word.c_str()), CellOf(word.c_str() + 2));
        // A failed ASSERT_EQ leaves only this helper; the calling test goes on to check its cells.
        ASSERT_EQ(bookKey, ComputeBookKey()) << "after " << word << " in " << moves;
    }
}

struct CellExpectation {
    const char* square;
    char piece;  // letter of BOOK_PIECE_LETTERS, '.' for empty
};

struct MoveCase {
    const char* name;
    const char* moves;
    std::vector<CellExpectation> cells;
};

class BookBoardMoves : public ::testing::TestWithParam<MoveCase> {
protected:
    // Runs once before the first case of the suite; the tables then serve all of them.
    static void SetUpTestSuite() { GenerateBookKeyTables(); }
};

TEST_P(BookBoardMoves, PlaceThePiecesAndKeepTheKey) {
    const MoveCase& c = GetParam();
    PlayFromStart(c.moves);
    for (const CellExpectation& cell : c.cells) {
        int code = bookBoard[CellOf(cell.square)];
        char found = code == BOOK_EMPTY ? '.' : BOOK_PIECE_LETTERS[code];
        EXPECT_EQ(found, cell.piece) << c.name << ", " << cell.square;
    }
}

// The cases look at the squares a special move changes besides from and to: castling e1c1 also
// takes the rook from a1 to d1, and e5d6 onto an empty square also clears d5. A book move names no
// promotion piece, so the pawn arriving on a8 is still 'P'.
INSTANTIATE_TEST_SUITE_P(
    Cases, BookBoardMoves,
    ::testing::Values(
        MoveCase{"capture", "e2e4 d7d5 e4d5", {{"d5", 'P'}, {"e4", '.'}}},
        MoveCase{"white castles king side",
                 "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1",
                 {{"g1", 'K'}, {"f1", 'R'}, {"h1", '.'}, {"e1", '.'}}},
        MoveCase{"both castle queen side",
                 "d2d4 d7d5 c1f4 c8f5 b1c3 b8c6 d1d2 d8d7 e1c1 e8c8",
                 {{"c1", 'K'}, {"d1", 'R'}, {"a1", '.'}, {"c8", 'k'}, {"d8", 'r'}, {"a8", '.'}, {"b8", '.'}}},
        MoveCase{"black castles king side",
                 "e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 d2d3 e8g8",
                 {{"g8", 'k'}, {"f8", 'r'}, {"h8", '.'}, {"e8", '.'}}},
        MoveCase{"white takes en passant", "e2e4 a7a6 e4e5 d7d5 e5d6", {{"d6", 'P'}, {"d5", '.'}, {"e5", '.'}}},
        MoveCase{"black takes en passant", "a2a3 e7e5 a3a4 e5e4 d2d4 e4d3", {{"d3", 'p'}, {"d4", '.'}, {"e4", '.'}}},
        MoveCase{"pawn steps are no en passant", "e2e4 e7e5 d2d3 d7d6", {{"e4", 'P'}, {"e5", 'p'}, {"d3", 'P'}}},
        MoveCase{"a pawn on the last rank stays a pawn",
                 "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8",
                 {{"a8", 'P'}, {"b7", '.'}}}),
    NamedBy<&MoveCase::name>());

TEST(BookBoard, SquaresMapToMailboxCells) {
    EXPECT_EQ(BookCell(0), 1);    // a1
    EXPECT_EQ(BookCell(7), 71);   // h1
    EXPECT_EQ(BookCell(12), 42);  // e2
    EXPECT_EQ(BookCell(56), 8);   // a8
    EXPECT_EQ(BookCell(63), 78);  // h8
    EXPECT_EQ(bookFileLetters[42], 'E');
    EXPECT_EQ(bookRankDigits[42], '2');
}

TEST(BookBoard, GeneratedTablesGiveTheBuiltInStartKeyWithDistinctValues) {
    GenerateBookKeyTables();
    SetBookStartPosition();
    EXPECT_EQ(ComputeBookKey(), BOOK_START_KEY);
    std::set<uint32_t> values;
    // Both tables go into one set, so a value repeated within a table or across the two would make
    // it smaller than expected.
    for (const auto& table : bookKeyTables) values.insert(std::begin(table), std::end(table));
    EXPECT_EQ(values.size(), static_cast<size_t>(2 * BOOK_KEY_VALUES));
}

// A king that moves two files near the edge of a malformed book has no rook
// cell on the board: it moves alone.
TEST(BookBoard, TwoFileKingMovesNearTheEdgeMoveTheKingAlone) {
    GenerateBookKeyTables();
    // In ordinary castling the rook starts one file beyond the king's target on the king side and
    // two on the queen side. By that pattern f1h1 would look at cell 81, past the h-file, and c1a1
    // at 1 - 20 = -19, before the array.
    const struct {
        const char* from;
        const char* to;
    } cases[] = {{"f1", "h1"}, {"c8", "a8"}, {"c1", "a1"}};
    for (const auto& c : cases) {
        ClearBookBoard();
        bookBoard[CellOf(c.from)] = BOOK_WHITE_KING;
        // The king was placed by hand, so the kept key must be brought in line before MakeBookMove
        // updates it.
        bookKey = ComputeBookKey();
        MakeBookMove(CellOf(c.from), CellOf(c.to));
        EXPECT_EQ(bookBoard[CellOf(c.to)], BOOK_WHITE_KING) << c.from << c.to;
        int pieces = 0;
        // Counts over the whole array, so a rook written to any cell would show.
        for (uint8_t code : bookBoard) pieces += IsBookPiece(code);
        EXPECT_EQ(pieces, 1) << c.from << c.to;
        EXPECT_EQ(bookKey, ComputeBookKey()) << c.from << c.to;
    }
}

}  // namespace
