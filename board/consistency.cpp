#include "board/consistency.h"

#include "board/keys.h"

namespace {

// The king-square cell must name the king of a side that has exactly one.
bool KingSquareHolds(const Position& position, int colour) {
    int kings = 0;
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        if (position.cell[square] == (colour | KING)) ++kings;
    }
    return kings != 1 || position.cell[position.kingSquare(colour)] == (colour | KING);
}

}  // namespace

int PositionIsConsistent(const Position& position, int sideToMove) {
    return position.hashKey() == ComputeKey(position, sideToMove) && KingSquareHolds(position, WHITE) &&
           KingSquareHolds(position, BLACK);
}

int MaterialIsConsistent(const Position& position) {
    int32_t material[2] = {0, 0};
    int pieces = 0;
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        const int piece = position.cell[square];
        if (piece == 0) continue;
        material[ColourOf(piece) == WHITE ? 0 : 1] += pieceValue[TypeOf(piece)];
        ++pieces;
    }
    return material[0] == twWhite && material[1] == twBlack && pieces == pieceTotal;
}
