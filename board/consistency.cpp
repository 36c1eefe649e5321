#include "board/consistency.h"

#include "board/keys.h"

namespace {

// What a scan of the cells finds: the key of the pieces, the kings of each
// side and where the last of them stands, the material and the pieces.
struct CellCount {
    uint32_t pieceKey = 0;
    int kings[2] = {0, 0};
    int kingSquare[2] = {0, 0};
    int32_t material[2] = {0, 0};
    int pieces = 0;
};

CellCount CountCells(const Position& position) {
    CellCount count;
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        const int piece = position.cell[square];
        if (piece == 0) continue;
        const int side = ColourOf(piece) == WHITE ? 0 : 1;
        count.pieceKey ^= PieceKey(piece, square);
        count.material[side] += pieceValue[TypeOf(piece)];
        ++count.pieces;
        if (TypeOf(piece) != KING) continue;
        ++count.kings[side];
        count.kingSquare[side] = square;
    }
    return count;
}

// The king-square cell names the king of a side that has exactly one.
bool KingSquaresHold(const Position& position, const CellCount& count) {
    return (count.kings[0] != 1 || position.kingSquare(WHITE) == count.kingSquare[0]) &&
           (count.kings[1] != 1 || position.kingSquare(BLACK) == count.kingSquare[1]);
}

}  // namespace

int PositionIsConsistent(const Position& position, int sideToMove) {
    const CellCount count = CountCells(position);
    return position.hashKey() == (count.pieceKey ^ StateKey(position, sideToMove)) && KingSquaresHold(position, count);
}

int MaterialIsConsistent(const Position& position) {
    const CellCount count = CountCells(position);
    return count.material[0] == twWhite && count.material[1] == twBlack && count.pieces == pieceTotal;
}
