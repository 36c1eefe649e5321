/*
 * Plays moves and passes on a Position and takes them back, keeping the board, key, castling
 * rights, en passant square, check flag, fifty-move count and material in step. The new key is
 * worked out first, from the board before the move, and making the move just stores it. What the
 * board alone cannot give back is saved in the Move, so a move is undone with the same record that
 * was made, the latest first. Castlings branch off to their own make and unmake pair. The material
 * totals and pieceTotal are globals, not fields of the Position.
 */
#include "board/makemove.h"

#include <cassert>

#include "board/castling.h"
#include "board/consistency.h"
#include "board/keys.h"

namespace {

// Rights lost when a move touches a square: a king's home square loses both
// of its side's rights, a rook's corner the one on its side.
constexpr int RightsLostAt(int square) {
    switch (square) {
        case SQUARE_E1: return CASTLE_WHITE_KING | CASTLE_WHITE_QUEEN;
        case SQUARE_A1: return CASTLE_WHITE_QUEEN;
        case SQUARE_H1: return CASTLE_WHITE_KING;
        case SQUARE_E8: return CASTLE_BLACK_KING | CASTLE_BLACK_QUEEN;
        case SQUARE_A8: return CASTLE_BLACK_QUEEN;
        case SQUARE_H8: return CASTLE_BLACK_KING;
        default: return 0;
    }
}

// The rights left after a move (not a castling) from one square to
// another, when there are rights to lose.
[[gnu::always_inline]] inline int RightsAfterMove(const Position& position, int from, int to, int moving) {
    // KeyAfterMove calls this before the piece shifts and MakeMove after, so the piece comes in as
    // moving instead of being read from the board. Both calls must give the same rights, or the
    // stored key would not match the position.
    const int rights = position.castleRights();
    if (IsChess960(position)) return rights & ~Chess960RightsLost(position, from, to, moving);
    // The destination counts too, since a rook captured in its corner takes its right with it: a
    // rook going from h1 to h8 clears both CASTLE_WHITE_KING and CASTLE_BLACK_KING.
    return rights & ~(RightsLostAt(from) | RightsLostAt(to));
}

// Gives a reference, so callers change the global total in place.
int32_t& MaterialOf(int colour) { return colour == WHITE ? twWhite : twBlack; }

// The undo fields every ply step saves.
void SaveState(Move& record, const Position& position) {
    // Runs before any of these fields change. King squares and material are not saved; unmaking
    // derives them from the board and the move's flags.
    record.savedKey = position.hashKey();
    record.savedCastleRights = position.castleRights();
    record.savedEpPawnSquare = position.epPawnSquare();
    record.savedInCheck = position.inCheck();
    record.savedFifty = position.nFifty();
}

void RestoreState(const Move& record, Position& position) {
    position.castleRights() = record.savedCastleRights;
    position.epPawnSquare() = record.savedEpPawnSquare;
    position.inCheck() = record.savedInCheck;
    position.nFifty() = record.savedFifty;
    position.setHashKey(record.savedKey);
}

void ShiftPiece(Position& position, int from, int to) {
    position.cell[to] = position.cell[from];
    position.cell[from] = 0;
}

// Reads the piece from its old square, so the board must not have changed yet. If both squares are
// equal the two keys cancel to 0.
uint32_t ShiftKey(const Position& position, int from, int to) {
    const int piece = position.cell[from];
    return PieceKey(piece, from) ^ PieceKey(piece, to);
}

// The key change of passing the move to the other side: side to move and en passant.
uint32_t TurnKey(const Position& position) {
    // XOR with both side keys swaps one for the other, whichever of them the key holds.
    const uint32_t key = SideKey(WHITE) ^ SideKey(BLACK);
    const int epSquare = position.epPawnSquare();
    return epSquare != NO_SQUARE ? key ^ EnPassantKey(epSquare) : key;
}

// Each piece is shifted in the key by itself, so it does not matter if king and rook land on each
// other's squares.
uint32_t KeyAfterCastling(const Position& position, const Move& move) {
    const CastlingSquares squares = CastlingSquaresOf(move);
    const int rights = position.castleRights();
    const int colour = ColourOf(position.cell[squares.kingFrom]);
    return position.hashKey() ^ TurnKey(position) ^ ShiftKey(position, squares.kingFrom, squares.kingTo) ^
           ShiftKey(position, squares.rookFrom, squares.rookTo) ^ CastleKey(rights) ^
           CastleKey(rights & ~ColourCastleRights(colour));
}

int MakeCastling(Move& move, Position& position, uint32_t keyAfter) {
    const CastlingSquares squares = CastlingSquaresOf(move);
    const int colour = ColourOf(position.cell[squares.kingFrom]);
    SaveState(move, position);
    move.capturedPiece = 0;
    move.captureSquare = move.to;
    position.setHashKey(keyAfter);
    // A castling is neither a pawn move nor a capture, so the count never resets here.
    ++position.nFifty();
    PlaceCastlingPieces(position.cell, squares.kingFrom, squares.rookFrom, squares.kingTo, squares.rookTo);
    position.kingSquare(colour) = static_cast<uint8_t>(squares.kingTo);
    position.epPawnSquare() = NO_SQUARE;
    position.inCheck() = static_cast<uint8_t>(move.flags & MOVE_CHECK);
    position.castleRights() = static_cast<uint8_t>(position.castleRights() & ~ColourCastleRights(colour));
    assert(PositionIsConsistent(position, OtherColour(colour)));
    return 0;
}

void UnmakeCastling(const Move& move, Position& position) {
    const CastlingSquares squares = CastlingSquaresOf(move);
    // The colour is read from the king's new square, before the pieces go back.
    const int colour = ColourOf(position.cell[squares.kingTo]);
    PlaceCastlingPieces(position.cell, squares.kingTo, squares.rookTo, squares.kingFrom, squares.rookFrom);
    RestoreState(move, position);
    position.kingSquare(colour) = static_cast<uint8_t>(squares.kingFrom);
    assert(PositionIsConsistent(position, colour));
}

}  // namespace

uint32_t KeyAfterMove(const Position& position, const Move& move) {
    if (IsCastling(move)) return KeyAfterCastling(position, move);
    const uint8_t* cell = position.cell;
    const int from = move.from;
    const int to = move.to;
    const int moving = cell[from];
    const int colour = ColourOf(moving);
    const int target = cell[to];

    uint32_t key = position.hashKey() ^ TurnKey(position);
    key ^= PieceKey(moving, from) ^ PieceKey(moving, to);
    if (target != 0) key ^= PieceKey(target, to);
    if (move.flags & MOVE_EN_PASSANT) {
        // White moves towards lower squares, so the captured pawn stands 16 above the destination:
        // for e5xd6, to is 35 and the pawn is on 51.
        const int pawnSquare = colour == WHITE ? to + 16 : to - 16;
        key ^= PieceKey(cell[pawnSquare], pawnSquare);
    }
    // The en passant entry is that of the pawn's own square after a double step, not the square it
    // skipped: e2-e4 goes from 100 to 68, a difference of 32, and 68 is used.
    if (TypeOf(moving) == PAWN && (from - to == 32 || to - from == 32)) key ^= EnPassantKey(to);
    const int rights = position.castleRights();
    if (rights != 0) key ^= CastleKey(rights) ^ CastleKey(RightsAfterMove(position, from, to, moving));
    if (move.flags & MOVE_PROMOTION) {
        // The pawn's key on the destination, added above, cancels here and the promoted piece's
        // takes its place.
        key ^= PieceKey(colour | PAWN, to) ^ PieceKey(colour | (move.flags & MOVE_PROMOTION_TYPE), to);
    }
    return key;
}

int MakeMove(Move& move, Position& position, uint32_t keyAfter) {
    int from = move.from;
    int to = move.to;
    // Returns before SaveState, so the undo fields are left as they were.
    if (from == to) return 0;
    if (IsCastling(move)) return MakeCastling(move, position, keyAfter);

    uint8_t* cell = position.cell;
    int moving = cell[from];
    int colour = ColourOf(moving);
    int target = cell[to];

    SaveState(move, position);
    move.capturedPiece = static_cast<uint8_t>(target);
    move.captureSquare = static_cast<uint8_t>(to);
    position.setHashKey(keyAfter);

    // En passant has an empty target but still resets the count, being a pawn move.
    position.nFifty() = (TypeOf(moving) == PAWN || target != 0) ? 0 : static_cast<uint8_t>(position.nFifty() + 1);
    ShiftPiece(position, from, to);

    if (move.flags & MOVE_EN_PASSANT) {
        int pawnSquare = colour == WHITE ? to + 16 : to - 16;
        // The captured pawn is not on the destination, so the record is corrected to let
        // UnmakeMove put it back on its own square.
        move.captureSquare = static_cast<uint8_t>(pawnSquare);
        move.capturedPiece = cell[pawnSquare];
        cell[pawnSquare] = 0;
    }

    position.epPawnSquare() = NO_SQUARE;
    if (TypeOf(moving) == PAWN && (from - to == 32 || to - from == 32)) {
        position.epPawnSquare() = static_cast<uint8_t>(to);
    }

    if (TypeOf(moving) == KING) position.kingSquare(colour) = static_cast<uint8_t>(to);

    // The flag is taken from the move, not tested here, so MOVE_CHECK has to be set before the
    // move is made.
    position.inCheck() = static_cast<uint8_t>(move.flags & MOVE_CHECK);
    if (position.castleRights() != 0) {
        position.castleRights() = static_cast<uint8_t>(RightsAfterMove(position, from, to, moving));
    }

    // Material follows the MOVE_CAPTURE flag, not the captured piece, and UnmakeMove tests the
    // same flag; the flags must not change in between.
    if (move.flags & MOVE_CAPTURE) {
        MaterialOf(OtherColour(colour)) -= pieceValue[TypeOf(move.capturedPiece)];
        --pieceTotal;
    }

    if (move.flags & MOVE_PROMOTION) {
        int promoted = colour | (move.flags & MOVE_PROMOTION_TYPE);
        cell[to] = static_cast<uint8_t>(promoted);
        MaterialOf(colour) += pieceValue[TypeOf(promoted)] - pieceValue[PAWN];
    }

    assert(PositionIsConsistent(position, OtherColour(colour)));
    return move.capturedPiece;
}

void UnmakeMove(const Move& move, Position& position) {
    if (IsCastling(move)) return UnmakeCastling(move, position);
    uint8_t* cell = position.cell;
    int from = move.from;
    int to = move.to;
    cell[from] = cell[to];
    cell[to] = 0;
    // For a quiet move this writes 0 to the destination again; for en passant it fills the pawn's
    // square and the destination stays empty.
    cell[move.captureSquare] = move.capturedPiece;

    RestoreState(move, position);

    int moving = cell[from];
    int colour = ColourOf(moving);
    if (TypeOf(moving) == KING) position.kingSquare(colour) = static_cast<uint8_t>(from);

    if (move.flags & MOVE_CAPTURE) {
        MaterialOf(ColourOf(move.capturedPiece)) += pieceValue[TypeOf(move.capturedPiece)];
        ++pieceTotal;
    }

    if (move.flags & MOVE_PROMOTION) {
        cell[from] = static_cast<uint8_t>(colour | PAWN);
        // After a promotion, moving is still the promoted piece, read before the pawn was put
        // back, so its value is what comes off.
        MaterialOf(colour) += pieceValue[PAWN] - pieceValue[TypeOf(moving)];
    }
    assert(PositionIsConsistent(position, colour));
}

uint32_t KeyAfterNullMove(const Position& position) { return position.hashKey() ^ TurnKey(position); }

void MakeNullMove(Move& record, Position& position) {
    record = Move{};
    record.flags = MOVE_NULL;
    SaveState(record, position);
    // The key must be computed before epPawnSquare is cleared below, because TurnKey reads it to
    // remove the en passant entry.
    position.setHashKey(KeyAfterNullMove(position));
    ++position.nFifty();
    position.inCheck() = 0;
    position.epPawnSquare() = NO_SQUARE;
}

// A pass moves no piece and changes no material, so the saved fields are enough.
void UnmakeNullMove(const Move& record, Position& position) { RestoreState(record, position); }
