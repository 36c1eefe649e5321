#include "board/attacks.h"

int IsSquareAttacked(const Position& position, int square, int colour) {
    for (int ray = 1; ray <= 8; ++ray) {
        int knightSquare = square + knightSteps[ray];
        if (OnBoard(knightSquare) && position.cell[knightSquare] == (colour | KNIGHT)) return 1;
        int step = kingDirections[ray];
        int distance = 1;
        for (int target = square + step; OnBoard(target); target += step, ++distance) {
            int piece = position.cell[target];
            if (piece == 0) continue;
            if (ColourOf(piece) == colour && AttacksAlongRay(TypeOf(piece), colour, ray, distance)) return 1;
            break;
        }
    }
    return 0;
}

int IsInCheck(const Position& position, int colour) {
    return IsSquareAttacked(position, position.kingSquare(colour), OtherColour(colour));
}

namespace {

// The first occupied square walking from square along ray, NO_SQUARE at the edge.
int FirstOccupiedOnRay(const Position& position, int square, int ray) {
    int step = kingDirections[ray];
    for (int target = square + step; OnBoard(target); target += step) {
        if (position.cell[target] != 0) return target;
    }
    return NO_SQUARE;
}

// The first piece on each of the rays firstRay..lastRay from a square
// (NO_SQUARE where a ray reaches the edge), each ray walked once.
struct RayFirsts {
    int square[9];

    void Walk(const Position& position, int from, int firstRay, int lastRay) {
        for (int ray = firstRay; ray <= lastRay; ++ray) square[ray] = FirstOccupiedOnRay(position, from, ray);
    }
};

// Square of piece standing first on one of the walked rays firstRay..lastRay, NO_SQUARE if none.
int FindSlider(const Position& position, const RayFirsts& firsts, int piece, int firstRay, int lastRay) {
    for (int ray = firstRay; ray <= lastRay; ++ray) {
        int found = firsts.square[ray];
        if (found != NO_SQUARE && position.cell[found] == piece) return found;
    }
    return NO_SQUARE;
}

// Square of the neighbour (one step along rays firstRay..lastRay) holding
// piece and satisfying the ray test, NO_SQUARE if none.
int FindNeighbour(const Position& position, int square, int piece, int firstRay, int lastRay) {
    for (int ray = firstRay; ray <= lastRay; ++ray) {
        int target = square + kingDirections[ray];
        if (OnBoard(target) && position.cell[target] == piece &&
            AttacksAlongRay(TypeOf(piece), ColourOf(piece), ray, 1)) {
            return target;
        }
    }
    return NO_SQUARE;
}

int FindKnight(const Position& position, int square, int piece) {
    for (int ray = 1; ray <= 8; ++ray) {
        int target = square + knightSteps[ray];
        if (OnBoard(target) && position.cell[target] == piece) return target;
    }
    return NO_SQUARE;
}

// The least valuable piece of colour attacking square: pawn, knight, bishop,
// rook, queen, king. The diagonal rays are walked only when no pawn or
// knight attacks, the straight ones only when no bishop does.
int LeastValuableAttacker(const Position& position, int square, int colour) {
    int found = FindNeighbour(position, square, colour | PAWN, 5, 8);
    if (found == NO_SQUARE) found = FindKnight(position, square, colour | KNIGHT);
    if (found != NO_SQUARE) return found;
    RayFirsts firsts;
    firsts.Walk(position, square, 5, 8);
    found = FindSlider(position, firsts, colour | BISHOP, 5, 8);
    if (found != NO_SQUARE) return found;
    firsts.Walk(position, square, 1, 4);
    found = FindSlider(position, firsts, colour | ROOK, 1, 4);
    if (found == NO_SQUARE) found = FindSlider(position, firsts, colour | QUEEN, 1, 8);
    if (found == NO_SQUARE) found = FindNeighbour(position, square, colour | KING, 1, 8);
    return found;
}

}  // namespace

int StaticExchange(int square, int colour) {
    Position& position = searchPosition;
    int target = position.cell[square];
    if (target == 0 || ColourOf(target) == colour) return 0;
    int attackerSquare = LeastValuableAttacker(position, square, colour);
    if (attackerSquare == NO_SQUARE) return 0;

    position.cell[square] = position.cell[attackerSquare];
    position.cell[attackerSquare] = 0;
    int reply = StaticExchange(square, OtherColour(colour));
    position.cell[attackerSquare] = position.cell[square];
    position.cell[square] = static_cast<uint8_t>(target);

    int gain = pieceValue[TypeOf(target)] - reply;
    return gain > 0 ? gain : 0;
}
