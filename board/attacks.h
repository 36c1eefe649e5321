// Attack detection, check and static exchange.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"
#include "board/rays.h"

// 1 when a piece of colour attacks square (the piece on square itself aside).
int IsSquareAttacked(const Position& position, int square, int colour);
// 1 when colour's king is attacked by the other colour.
int IsInCheck(const Position& position, int colour);
// Material colour can expect to win by capturing on square, on searchPosition.
int StaticExchange(int square, int colour);

constexpr std::array<std::array<uint8_t, 2>, 9> BuildRayAttackKinds() {
    std::array<std::array<uint8_t, 2>, 9> kinds{};
    for (int ray = 1; ray <= 8; ++ray) {
        const uint8_t line = ray <= 4 ? ATTACK_ORTHOGONAL : ATTACK_DIAGONAL;
        uint8_t pawn = 0;
        if (ray == 5 || ray == 8) pawn = ATTACK_BLACK_PAWN;
        if (ray == 6 || ray == 7) pawn = ATTACK_WHITE_PAWN;
        kinds[ray][0] = static_cast<uint8_t>(line | ATTACK_KING | pawn);
        kinds[ray][1] = line;
    }
    return kinds;
}

// ATTACK_* kinds of the pieces that attack a square from along ray (1-8),
// one step away (entry 0) or further (entry 1).
inline constexpr std::array<std::array<uint8_t, 2>, 9> rayAttackKinds = BuildRayAttackKinds();

// 1 when a piece of type and colour, found along ray (1-8) at distance
// steps from a square, attacks that square: a king only at distance 1; a
// queen always; a rook on rays 1-4; a bishop on rays 5-8; a knight never; a
// pawn only at distance 1, on rays 5 and 8 when Black, 6 and 7 when White.
constexpr int AttacksAlongRay(int type, int colour, int ray, int distance) {
    return (PieceAttackKinds(colour | type) & rayAttackKinds[ray][distance == 1 ? 0 : 1]) != 0;
}
