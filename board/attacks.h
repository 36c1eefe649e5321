// Attack detection, check and static exchange.
#pragma once

#include "board/position.h"

// 1 when a piece of colour attacks square (the piece on square itself aside).
int IsSquareAttacked(const Position& position, int square, int colour);
// 1 when colour's king is attacked by the other colour.
int IsInCheck(const Position& position, int colour);
// Material colour can expect to win by capturing on square, on searchPosition.
int StaticExchange(int square, int colour);

// 1 when a piece of type and colour, found along ray (1-8) at distance
// steps from a square, attacks that square.
constexpr int AttacksAlongRay(int type, int colour, int ray, int distance) {
    switch (type) {
        case KING: return distance == 1;
        case QUEEN: return 1;
        case ROOK: return ray <= 4;
        case BISHOP: return ray >= 5;
        case PAWN:
            if (distance != 1) return 0;
            return colour == BLACK ? (ray == 5 || ray == 8) : (ray == 6 || ray == 7);
        default: return 0;
    }
}
