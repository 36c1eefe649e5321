#include "board/castling.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/movegen.h"

namespace {

constexpr int KingSideRight(int colour) { return colour == WHITE ? CASTLE_WHITE_KING : CASTLE_BLACK_KING; }
constexpr int QueenSideRight(int colour) { return colour == WHITE ? CASTLE_WHITE_QUEEN : CASTLE_BLACK_QUEEN; }

// Standard chess: the king on e1 or e8, empty squares to the rook and a
// safe square for the king to pass.
void GenerateStandardCastling(const Position& position, int colour, MoveList& list) {
    int king = position.kingSquare(colour);
    // With a second king of the colour set up beside it, the rights belong to
    // the one on e1 or e8 while the king square may name the other.
    if (king != (colour == WHITE ? SQUARE_E1 : SQUARE_E8)) return;
    int enemy = OtherColour(colour);
    const uint8_t* cell = position.cell;
    if ((position.castleRights() & KingSideRight(colour)) && cell[king + 1] == 0 && cell[king + 2] == 0 &&
        !IsSquareAttacked(position, king + 1, enemy)) {
        AddMove(list, king, king + 2, MOVE_CASTLE_KING, 0);
    }
    if ((position.castleRights() & QueenSideRight(colour)) && cell[king - 1] == 0 && cell[king - 2] == 0 &&
        cell[king - 3] == 0 && !IsSquareAttacked(position, king - 1, enemy)) {
        AddMove(list, king, king - 2, MOVE_CASTLE_QUEEN, 0);
    }
}

// Every square from first to last, both included, along their rank.
template <typename Visit>
bool AllAlong(int first, int last, Visit visit) {
    for (int square = std::min(first, last); square <= std::max(first, last); ++square) {
        if (!visit(square)) return false;
    }
    return true;
}

// Every square the king and the rook pass or reach is empty, but for the
// two of them.
bool PathsAreClear(const Position& position, const CastlingSquares& squares) {
    auto vacant = [&](int square) {
        return position.cell[square] == 0 || square == squares.kingFrom || square == squares.rookFrom;
    };
    return AllAlong(squares.kingFrom, squares.kingTo, vacant) && AllAlong(squares.rookFrom, squares.rookTo, vacant);
}

// No square the king stands on, passes or reaches is attacked, with the king
// and its rook lifted off the board: the rook may have shielded the king's
// destination along the rank.
bool KingPathIsSafe(const Position& position, const CastlingSquares& squares, int enemy) {
    Position lifted = position;
    lifted.cell[squares.kingFrom] = 0;
    lifted.cell[squares.rookFrom] = 0;
    return AllAlong(squares.kingFrom, squares.kingTo,
                    [&](int square) { return !IsSquareAttacked(lifted, square, enemy); });
}

void TryChess960Castling(const Position& position, int colour, int right, uint16_t flag, MoveList& list) {
    if ((position.castleRights() & right) == 0) return;
    Move move{};
    move.from = position.kingSquare(colour);
    move.to = position.castleRookSquare(right);
    move.flags = flag;
    if (position.cell[move.from] != (colour | KING) || position.cell[move.to] != (colour | ROOK)) return;
    const CastlingSquares squares = CastlingSquaresOf(move);
    if (PathsAreClear(position, squares) && KingPathIsSafe(position, squares, OtherColour(colour))) {
        AddMove(list, move.from, move.to, flag, 0);
    }
}

}  // namespace

void GenerateCastling(const Position& position, int colour, MoveList& list) {
    if ((position.castleRights() & ColourCastleRights(colour)) == 0 || position.inCheck() != 0) return;
    if (!IsChess960(position)) return GenerateStandardCastling(position, colour, list);
    TryChess960Castling(position, colour, KingSideRight(colour), MOVE_CASTLE_KING | MOVE_CASTLE_960, list);
    TryChess960Castling(position, colour, QueenSideRight(colour), MOVE_CASTLE_QUEEN | MOVE_CASTLE_960, list);
}

int Chess960RightsLost(const Position& position, int from, int to, int moving) {
    int lost = TypeOf(moving) == KING ? ColourCastleRights(ColourOf(moving)) : 0;
    for (int bit = CASTLE_WHITE_KING; bit <= CASTLE_BLACK_QUEEN; bit <<= 1) {
        const int rook = position.castleRookSquare(bit);
        if ((position.castleRights() & bit) && (rook == from || rook == to)) lost |= bit;
    }
    return lost;
}
