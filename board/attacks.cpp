#include "board/attacks.h"

#include <utility>

#include "board/bitboards.h"

namespace {

// 1 when the first piece along RAY from square is colour's and attacks it.
template <int RAY>
bool AttackedAlong(const Position& position, SquareSet occupied, int square, int colour) {
    const SquareSet pieces = raySets[RAY][Index64(square)] & occupied;
    if (pieces == 0) return false;
    const int target = NearestOnRay(pieces, RAY);
    const int piece = position.cell[target];
    // Only whether the piece stands one step away or more matters.
    const int distance = target == square + kingDirections[RAY] ? 1 : 2;
    return ColourOf(piece) == colour && AttacksAlongRay(TypeOf(piece), ColourOf(piece), RAY, distance);
}

// The eight rays, unrolled so that each ray's direction is known when built.
template <int... RAYS>
bool AttackedAlongRays(const Position& position, SquareSet occupied, int square, int colour,
                       std::integer_sequence<int, RAYS...>) {
    return (AttackedAlong<RAYS + 1>(position, occupied, square, colour) || ...);
}

}  // namespace

// A knight from the set of colour's knights, any other piece as the first
// along one of the rays.
int IsSquareAttacked(const Position& position, int square, int colour) {
    const PackedBoard packed = PackBoard(position.cell);
    if ((knightTargets[Index64(square)] & SquaresMatching(packed, 0xFF, colour | KNIGHT)) != 0) return 1;
    const SquareSet occupied = ~SquaresMatching(packed, 0xFF, 0);
    return AttackedAlongRays(position, occupied, square, colour, std::make_integer_sequence<int, 8>{});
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
