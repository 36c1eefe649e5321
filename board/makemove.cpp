/*
 * Plays and takes back moves while keeping hash key, material and piece count in step with the
 * board. KeyAfterMove derives the new key from the untouched position; MakeMove saves the old
 * state in the move record, stores that key and changes the board; UnmakeMove reads the saved
 * fields back. Moves must therefore be undone in reverse order, each with its own record. The
 * material totals and piece count live outside Position, so they follow a single line of play.
 * Null moves share the saved fields but leave the board alone.
 */
#include "board/makemove.h"

#include <cassert>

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

int32_t& MaterialOf(int colour) { return colour == WHITE ? twWhite : twBlack; }

// The undo fields every ply step saves.
void SaveState(Move& record, const Position& position) {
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

// Reads the rook from its corner, so it must run before the rook is moved.
uint32_t RookShiftKey(const Position& position, int from, int to) {
    const int rook = position.cell[from];
    return PieceKey(rook, from) ^ PieceKey(rook, to);
}

}  // namespace

// Each XOR here mirrors a change MakeMove makes; altering one without the other leaves the key out
// of step with the board.
uint32_t KeyAfterMove(const Position& position, const Move& move) {
    const uint8_t* cell = position.cell;
    const int from = move.from;
    const int to = move.to;
    const int moving = cell[from];
    const int colour = ColourOf(moving);
    const int target = cell[to];

    // Toggling both side keys swaps whichever is in the key for the other, so the colour need not
    // be known.
    uint32_t key = position.hashKey() ^ SideKey(WHITE) ^ SideKey(BLACK);
    key ^= PieceKey(moving, from) ^ PieceKey(moving, to);
    if (target != 0) key ^= PieceKey(target, to);
    if (position.epPawnSquare() != NO_SQUARE) key ^= EnPassantKey(position.epPawnSquare());
    if (move.flags & MOVE_EN_PASSANT) {
        const int pawnSquare = colour == WHITE ? to + 16 : to - 16;
        key ^= PieceKey(cell[pawnSquare], pawnSquare);
    }
    if (TypeOf(moving) == PAWN && (from - to == 32 || to - from == 32)) key ^= EnPassantKey(to);
    if (TypeOf(moving) == KING) {
        // For e1 (116) to g1 (118) the rook goes from 119 (h1) to 117 (f1); queen side, to - 2 is
        // a1 and from - 1 is d1.
        if (move.flags & MOVE_CASTLE_KING) key ^= RookShiftKey(position, to + 1, from + 1);
        if (move.flags & MOVE_CASTLE_QUEEN) key ^= RookShiftKey(position, to - 2, from - 1);
    }
    const int rights = position.castleRights();
    // Unchanged rights give two equal terms, which cancel.
    key ^= CastleKey(rights) ^ CastleKey(rights != 0 ? rights & ~(RightsLostAt(from) | RightsLostAt(to)) : 0);
    if (move.flags & MOVE_PROMOTION) {
        // The pawn was keyed onto the target square above; this replaces it with the promoted
        // piece.
        key ^= PieceKey(colour | PAWN, to) ^ PieceKey(colour | (move.flags & MOVE_PROMOTION_TYPE), to);
    }
    return key;
}

int MakeMove(Move& move, Position& position, uint32_t keyAfter) {
    int from = move.from;
    int to = move.to;
    // Nothing is saved on this path, so such a move must not go to UnmakeMove.
    if (from == to) return 0;

    uint8_t* cell = position.cell;
    int moving = cell[from];
    int colour = ColourOf(moving);
    int target = cell[to];

    // Must precede setHashKey, or the saved key would be the new one.
    SaveState(move, position);
    move.capturedPiece = static_cast<uint8_t>(target);
    move.captureSquare = static_cast<uint8_t>(to);
    position.setHashKey(keyAfter);

    position.nFifty() = (TypeOf(moving) == PAWN || target != 0) ? 0 : static_cast<uint8_t>(position.nFifty() + 1);
    ShiftPiece(position, from, to);

    if (move.flags & MOVE_EN_PASSANT) {
        // White taking e5 (52) to d6 (35) removes the pawn on 51, which is d5.
        int pawnSquare = colour == WHITE ? to + 16 : to - 16;
        move.captureSquare = static_cast<uint8_t>(pawnSquare);
        move.capturedPiece = cell[pawnSquare];
        cell[pawnSquare] = 0;
    }

    position.epPawnSquare() = NO_SQUARE;
    if (TypeOf(moving) == PAWN && (from - to == 32 || to - from == 32)) {
        position.epPawnSquare() = static_cast<uint8_t>(to);
    }

    if (TypeOf(moving) == KING) {
        position.kingSquare(colour) = static_cast<uint8_t>(to);
        if (move.flags & MOVE_CASTLE_KING) ShiftPiece(position, to + 1, from + 1);
        if (move.flags & MOVE_CASTLE_QUEEN) ShiftPiece(position, to - 2, from - 1);
    }

    // Check is taken from the move's flag, not worked out here, so the flag must be right
    // beforehand.
    position.inCheck() = static_cast<uint8_t>(move.flags & MOVE_CHECK);

    if (position.castleRights() != 0) {
        // Both squares count: a rook going from h1 to h8 ends White's and Black's king-side
        // rights.
        position.castleRights() = static_cast<uint8_t>(position.castleRights() & ~(RightsLostAt(from) | RightsLostAt(to)));
    }

    if (move.flags & MOVE_CAPTURE) {
        // Uses capturedPiece rather than target, which is empty for en passant.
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
    uint8_t* cell = position.cell;
    int from = move.from;
    int to = move.to;
    cell[from] = cell[to];
    cell[to] = 0;
    // Must follow the clearing of the target square. A quiet move writes 0 there again; en passant
    // puts the pawn back beside it.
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
        // moving still holds the promoted piece, read before the pawn was put back.
        MaterialOf(colour) += pieceValue[PAWN] - pieceValue[TypeOf(moving)];
    }

    int homeRow = colour == WHITE ? SQUARE_A1 : SQUARE_A8;
    if (move.flags & MOVE_CASTLE_KING) {
        // The king is already home; the rook is written afresh on its corner and its castled
        // square emptied.
        cell[homeRow + 7] = static_cast<uint8_t>(colour | ROOK);
        cell[homeRow + 5] = 0;
    }
    if (move.flags & MOVE_CASTLE_QUEEN) {
        cell[homeRow] = static_cast<uint8_t>(colour | ROOK);
        cell[homeRow + 3] = 0;
    }
    assert(PositionIsConsistent(position, colour));
}

uint32_t KeyAfterNullMove(const Position& position) {
    const uint32_t key = position.hashKey() ^ SideKey(WHITE) ^ SideKey(BLACK);
    const int epSquare = position.epPawnSquare();
    return epSquare != NO_SQUARE ? key ^ EnPassantKey(epSquare) : key;
}

void MakeNullMove(Move& record, Position& position) {
    record = Move{};
    record.flags = MOVE_NULL;
    SaveState(record, position);
    // Needs the old key and en passant square, so it comes before the latter is cleared.
    position.setHashKey(KeyAfterNullMove(position));
    ++position.nFifty();
    position.inCheck() = 0;
    position.epPawnSquare() = NO_SQUARE;
}

void UnmakeNullMove(const Move& record, Position& position) { RestoreState(record, position); }
