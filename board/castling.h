// Castling: the squares a castling move uses, its generation, and the
// rights that a Chess960 move takes away.
#pragma once

#include "board/position.h"

inline bool IsCastling(const Move& move) { return (move.flags & MOVE_CASTLING) != 0; }

// Where the king and the rook of a castling move stand and where they go.
struct CastlingSquares {
    int kingFrom;
    int kingTo;
    int rookFrom;
    int rookTo;
};

// The king and rook end on the g- and f-file (king side) or the c- and
// d-file (queen side) of their rank; the rook starts in the corner in
// standard chess, on the move's target square in Chess960.
inline CastlingSquares CastlingSquaresOf(const Move& move) {
    const int homeRow = move.from & 0x70;
    const bool kingSide = (move.flags & MOVE_CASTLE_KING) != 0;
    const int corner = homeRow | (kingSide ? 7 : 0);
    return {move.from, homeRow | (kingSide ? 6 : 2), (move.flags & MOVE_CASTLE_960) ? move.to : corner,
            homeRow | (kingSide ? 5 : 3)};
}

// Moves the king and the rook; both leave their squares before either
// lands, since in Chess960 one may land where the other stood.
inline void PlaceCastlingPieces(uint8_t* cell, int kingFrom, int rookFrom, int kingTo, int rookTo) {
    const uint8_t king = cell[kingFrom];
    const uint8_t rook = cell[rookFrom];
    cell[kingFrom] = 0;
    cell[rookFrom] = 0;
    cell[kingTo] = king;
    cell[rookTo] = rook;
}

// Appends the castling moves of colour that may be played, king side first.
// Standard chess leaves the safety of the king's destination to the
// legality pass; Chess960 tests every square of the king's path here.
void GenerateCastling(const Position& position, int colour, MoveList& list);

// Chess960: the rights lost by a move (not a castling) from one square to
// another, moving is the piece that moves: a king's move loses both of its
// side's, and a move from or onto a castling rook's square that rook's.
int Chess960RightsLost(const Position& position, int from, int to, int moving);
