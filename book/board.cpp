#include "book/board.h"

uint8_t bookBoard[BOOK_CELLS];
BookKey bookKey;
uint32_t bookKeyTables[2][BOOK_KEY_VALUES];

namespace {

constexpr int FILE_STEP = 10;
constexpr int CASTLING_STEP = 2 * FILE_STEP;  // the king's two-file move
constexpr uint8_t BACK_RANK[8] = {5, 3, 4, 6, 7, 4, 3, 5};  // R N B Q K B N R, White's codes
constexpr uint8_t BLACK_OFFSET = 6;

constexpr int CellOf(int file, int rank) { return FILE_STEP * file + rank; }

void TogglePiece(int code, int cell) {
    bookKey.k1 ^= bookKeyTables[0][code * BOOK_CELLS + cell];
    bookKey.k2 ^= bookKeyTables[1][code * BOOK_CELLS + cell];
}

// The rook of a castling king; the key is recomputed by the caller. Rook
// cells outside the board (a malformed book) leave the board alone.
void MoveCastlingRook(int king, int from, int to) {
    int rookFrom = 0;
    int rookTo = 0;
    if (to - from == CASTLING_STEP && to + FILE_STEP < BOOK_CELLS) {
        rookFrom = to + FILE_STEP;
        rookTo = to - FILE_STEP;
    } else if (from - to == CASTLING_STEP && to - CASTLING_STEP >= 0) {
        rookFrom = to - CASTLING_STEP;
        rookTo = to + FILE_STEP;
    } else {
        return;
    }
    bookBoard[rookTo] = static_cast<uint8_t>(king - 2);
    bookBoard[rookFrom] = BOOK_EMPTY;
}

}  // namespace

void ClearBookBoard() {
    for (int cell = 0; cell < BOOK_CELLS; ++cell) {
        int rank = cell % FILE_STEP;
        bookBoard[cell] = (rank == 0 || rank == 9) ? BOOK_BORDER : BOOK_EMPTY;
    }
}

void SetBookStartPosition() {
    ClearBookBoard();
    for (int file = 0; file < 8; ++file) {
        bookBoard[CellOf(file, 1)] = BACK_RANK[file];
        bookBoard[CellOf(file, 2)] = BOOK_WHITE_PAWN;
        bookBoard[CellOf(file, 7)] = BOOK_BLACK_PAWN;
        bookBoard[CellOf(file, 8)] = static_cast<uint8_t>(BACK_RANK[file] + BLACK_OFFSET);
    }
    bookKey = BOOK_START_KEY;
}

BookKey ComputeBookKey() {
    BookKey key = {0, 0};
    for (int cell = 0; cell < BOOK_CELLS; ++cell) {
        int code = bookBoard[cell];
        if (!IsBookPiece(code)) continue;
        key.k1 ^= bookKeyTables[0][code * BOOK_CELLS + cell];
        key.k2 ^= bookKeyTables[1][code * BOOK_CELLS + cell];
    }
    return key;
}

void MakeBookMove(int from, int to) {
    int piece = bookBoard[from];
    int captured = bookBoard[to];
    TogglePiece(piece, from);
    TogglePiece(piece, to);
    if (captured != BOOK_EMPTY) TogglePiece(captured, to);
    bookBoard[to] = static_cast<uint8_t>(piece);
    bookBoard[from] = BOOK_EMPTY;

    bool king = piece == BOOK_WHITE_KING || piece == BOOK_BLACK_KING;
    bool pawn = piece == BOOK_WHITE_PAWN || piece == BOOK_BLACK_PAWN;
    if (king && (to - from == CASTLING_STEP || from - to == CASTLING_STEP)) {
        MoveCastlingRook(piece, from, to);
        bookKey = ComputeBookKey();
    } else if (pawn && captured == BOOK_EMPTY) {
        // A pawn's step forward is +1 or +2 (White) and -1 or -2 (Black);
        // any other move of a pawn to an empty cell takes en passant.
        int forward = (piece == BOOK_WHITE_PAWN) ? to - from : from - to;
        if (forward != 1 && forward != 2) {
            bookBoard[piece == BOOK_WHITE_PAWN ? to - 1 : to + 1] = BOOK_EMPTY;
            bookKey = ComputeBookKey();
        }
    }
}
