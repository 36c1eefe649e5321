// The book's own board: a 10 x 8 mailbox with a two-part key of the pieces.
#pragma once

#include <cstdint>

// Cell = 10 * file + rank (file 0 = a, rank 1 ... 8); rank parts 0 and 9 are borders.
constexpr int BOOK_CELLS = 80;
constexpr int BOOK_CODES = 14;
constexpr int BOOK_KEY_VALUES = BOOK_CODES * BOOK_CELLS;  // 1120 per table

// Cell contents: 0 border, 1 empty, else the index of the piece's letter here.
constexpr char BOOK_PIECE_LETTERS[] = "??PNBRQKpnbrqk??";
constexpr uint8_t BOOK_BORDER = 0;
constexpr uint8_t BOOK_EMPTY = 1;
constexpr uint8_t BOOK_WHITE_PAWN = 2;
constexpr uint8_t BOOK_WHITE_KING = 7;
constexpr uint8_t BOOK_BLACK_PAWN = 8;
constexpr uint8_t BOOK_BLACK_KING = 13;
constexpr uint8_t BOOK_FIRST_PIECE = BOOK_WHITE_PAWN;
constexpr uint8_t BOOK_LAST_PIECE = BOOK_BLACK_KING;

// Square names by cell.
constexpr char bookFileLetters[] =
    "XAAAAAAAAXXBBBBBBBBXXCCCCCCCCXXDDDDDDDDXXEEEEEEEEXXFFFFFFFFXXGGGGGGGGXXHHHHHHHH";
constexpr char bookRankDigits[] =
    "X12345678XX12345678XX12345678XX12345678XX12345678XX12345678XX12345678XX12345678";

struct BookKey {
    uint32_t k1;
    uint32_t k2;

    bool operator==(const BookKey&) const = default;
};

// The key of the start position under the key tables the books are made with.
constexpr BookKey BOOK_START_KEY = {0x05035C45, 0xF1B92B1F};

extern uint8_t bookBoard[BOOK_CELLS];
extern BookKey bookKey;
// T1 and T2, indexed by code * 80 + cell.
extern uint32_t bookKeyTables[2][BOOK_KEY_VALUES];

// A 6-bit book-file square (a1 = 0, b1 = 1, ... h8 = 63) as a cell.
constexpr int BookCell(int square) { return 10 * (square % 8) + square / 8 + 1; }
constexpr bool IsBookPiece(int code) { return code >= BOOK_FIRST_PIECE && code <= BOOK_LAST_PIECE; }

// Borders 0, every board cell empty.
void ClearBookBoard();
void SetBookStartPosition();
BookKey ComputeBookKey();
// Plays a move on bookBoard and keeps bookKey: castling moves the rook,
// en passant removes the pawn; a pawn reaching the last rank stays a pawn.
void MakeBookMove(int from, int to);
