// The position record, pieces, squares, moves and the game history.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Colours and piece codes: colour bits OR type.
constexpr int WHITE = 0x10;
constexpr int BLACK = 0x20;
constexpr int COLOUR_MASK = 0x30;
constexpr int TYPE_MASK = 0x07;

constexpr int KING = 0;
constexpr int QUEEN = 1;
constexpr int ROOK = 2;
constexpr int BISHOP = 3;
constexpr int KNIGHT = 4;
constexpr int PAWN = 5;

constexpr int OtherColour(int colour) { return colour ^ 0x30; }
constexpr int ColourOf(int piece) { return piece & COLOUR_MASK; }
constexpr int TypeOf(int piece) { return piece & TYPE_MASK; }

constexpr char PIECE_LETTERS[] = "KQRBNP";
constexpr int pieceValue[6] = {0, 950, 500, 320, 320, 100};

// 0x88 squares: index = 16 * row + file, row 0 = rank 8, file 0 = a.
constexpr int SQUARE_A8 = 0;
constexpr int SQUARE_E8 = 4;
constexpr int SQUARE_H8 = 7;
constexpr int SQUARE_A1 = 112;
constexpr int SQUARE_E1 = 116;
constexpr int SQUARE_H1 = 119;
constexpr int NO_SQUARE = 255;

constexpr bool OnBoard(int square) { return (square & 0x88) == 0; }
constexpr int RowOf(int square) { return square >> 4; }
constexpr int FileOf(int square) { return square & 7; }
constexpr int Index64(int square) { return ((square >> 1) & 0x78) | (square & 7); }
// Scan order a8, b8, ... h8, a7, ... h1: start at 0, stop at 120 or more.
constexpr int NextSquare(int square) { return (square + 9) & 0xF7; }
constexpr int SCAN_END = 120;

// Step tables, entries 1 to 8 (entry 0 unused). Entries 1-4 are the
// orthogonal rays, 5-8 the diagonal ones.
constexpr int kingDirections[9] = {0, -16, 1, 16, -1, -15, 17, 15, -17};
constexpr int knightSteps[9] = {0, -31, 18, 31, -18, -14, 33, 14, -33};

// Castling rights bits.
constexpr int CASTLE_WHITE_KING = 1;
constexpr int CASTLE_WHITE_QUEEN = 2;
constexpr int CASTLE_BLACK_KING = 4;
constexpr int CASTLE_BLACK_QUEEN = 8;

// Both rights of a colour.
constexpr int ColourCastleRights(int colour) {
    return colour == WHITE ? CASTLE_WHITE_KING | CASTLE_WHITE_QUEEN : CASTLE_BLACK_KING | CASTLE_BLACK_QUEEN;
}

// How a position castles and writes its castling rights: standard chess
// (king two squares, rooks in the corners, "KQkq"), or Chess960, read from
// and written back as X-FEN ("KQkq", a rook's file where that is ambiguous)
// or Shredder-FEN (the rooks' files, "HAha").
constexpr int CASTLING_STANDARD = 0;
constexpr int CASTLING_X_FEN = 1;
constexpr int CASTLING_SHREDDER_FEN = 2;

// The 128-byte position: the 64 board cells of a 0x88 board, with the rest
// of the position state kept in off-board cells, so that a position is
// saved and restored by copying 128 bytes.
struct Position {
    uint8_t cell[128];

    uint8_t& whiteKingSquare() { return cell[8]; }
    uint8_t& blackKingSquare() { return cell[9]; }
    uint8_t& kingSquare(int colour) { return cell[colour == WHITE ? 8 : 9]; }
    uint8_t kingSquare(int colour) const { return cell[colour == WHITE ? 8 : 9]; }
    uint8_t& epPawnSquare() { return cell[10]; }
    uint8_t epPawnSquare() const { return cell[10]; }
    uint8_t& castleRights() { return cell[11]; }
    uint8_t castleRights() const { return cell[11]; }
    uint8_t& inCheck() { return cell[12]; }
    uint8_t inCheck() const { return cell[12]; }
    uint8_t& nFifty() { return cell[13]; }
    uint8_t nFifty() const { return cell[13]; }
    // CASTLING_STANDARD, CASTLING_X_FEN or CASTLING_SHREDDER_FEN.
    uint8_t& castlingNotation() { return cell[14]; }
    uint8_t castlingNotation() const { return cell[14]; }
    // Chess960: the square of the rook that castling right bit (1, 2, 4 or
    // 8) castles with. Standard chess leaves these cells 0.
    uint8_t& castleRookSquare(int bit) { return cell[28 + std::countr_zero(static_cast<unsigned>(bit))]; }
    uint8_t castleRookSquare(int bit) const { return cell[28 + std::countr_zero(static_cast<unsigned>(bit))]; }
    uint32_t hashKey() const {
        uint32_t key;
        std::memcpy(&key, cell + 24, sizeof key);
        return key;
    }
    void setHashKey(uint32_t key) { std::memcpy(cell + 24, &key, sizeof key); }
};
static_assert(sizeof(Position) == 128);

// Chess960: castling is the king taking its own rook (from the king's
// square to the rook's), and the rooks may start on any file.
inline bool IsChess960(const Position& position) { return position.castlingNotation() != CASTLING_STANDARD; }

// Move flags.
constexpr uint16_t MOVE_PROMOTION_TYPE = 0x0007;
constexpr uint16_t MOVE_EN_PASSANT = 0x0008;
constexpr uint16_t MOVE_CASTLE_QUEEN = 0x0010;
constexpr uint16_t MOVE_CASTLE_KING = 0x0020;
constexpr uint16_t MOVE_CASTLING = MOVE_CASTLE_QUEEN | MOVE_CASTLE_KING;
constexpr uint16_t MOVE_PROMOTION = 0x0040;
constexpr uint16_t MOVE_CHECK = 0x0080;
constexpr uint16_t MOVE_CAPTURE = 0x0100;
constexpr uint16_t MOVE_ILLEGAL = 0x0200;
// With a castling flag: a Chess960 castling, whose target is the square of
// the rook (the king takes its own rook); the king and rook end on the
// standard squares (g1 and f1, c1 and d1). A standard castling's target is
// the king's square two files over.
constexpr uint16_t MOVE_CASTLE_960 = 0x0400;
constexpr uint16_t MOVE_NULL = 0x0800;

// A move: generated move, undo record and game-history entry in one.
struct Move {
    uint8_t from;
    uint8_t to;
    uint16_t flags;
    uint32_t keyAfter;
    int32_t score;
    uint32_t savedKey;
    uint8_t savedCastleRights;
    uint8_t savedEpPawnSquare;
    uint8_t savedInCheck;
    uint8_t savedFifty;
    uint8_t captureSquare;
    uint8_t capturedPiece;

    bool operator==(const Move&) const = default;
};

// The same move of a position: the same squares and flags, whatever the
// scores and undo fields say.
inline bool SameMove(const Move& a, const Move& b) { return a.from == b.from && a.to == b.to && a.flags == b.flags; }

constexpr int MAX_MOVES = 250;

struct MoveList {
    Move moves[MAX_MOVES];
    uint16_t count;
};

// The list holds the same move.
inline bool IsListed(const Move& move, const MoveList& list) {
    for (int i = 0; i < list.count; ++i) {
        if (SameMove(move, list.moves[i])) return true;
    }
    return false;
}

// The game record: 1024 plies, each with the key of the position it led to.
constexpr int GAME_HISTORY_SIZE = 1024;

// Global position state. The search position, its side to move and the
// material records belong to each search thread: the board, evaluation and
// tablebase functions work on the calling thread's.
extern Position gamePosition;
extern thread_local constinit Position searchPosition;
extern int nSideToMove;
extern thread_local constinit int searchSide;
extern thread_local constinit int32_t twWhite;
extern thread_local constinit int32_t twBlack;
extern thread_local constinit int pieceTotal;
extern thread_local constinit int32_t pieceTypeCounts[12];  // [colour][type]: White 0..5, Black 6..11
extern Move GameHistory[GAME_HISTORY_SIZE];
extern int nGameMove;
extern uint32_t initialKey;

constexpr int PieceCountIndex(int piece) {
    return (ColourOf(piece) == WHITE ? 0 : 6) + TypeOf(piece);
}
