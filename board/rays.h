// Geometry of the 0x88 board by square difference. The difference of two
// on-board squares determines the direction and distance between them, so
// tables indexed by (to - from) answer line and attack questions with one load.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "board/position.h"

constexpr int DIFFERENCE_OFFSET = 119;
constexpr int DIFFERENCE_COUNT = 2 * DIFFERENCE_OFFSET + 1;

// Kinds of attack across a square difference on an empty board.
constexpr uint8_t ATTACK_KING = 0x01;
constexpr uint8_t ATTACK_KNIGHT = 0x02;
constexpr uint8_t ATTACK_WHITE_PAWN = 0x04;
constexpr uint8_t ATTACK_BLACK_PAWN = 0x08;
constexpr uint8_t ATTACK_ORTHOGONAL = 0x10;
constexpr uint8_t ATTACK_DIAGONAL = 0x20;

constexpr std::array<uint8_t, DIFFERENCE_COUNT> BuildRayTable() {
    std::array<uint8_t, DIFFERENCE_COUNT> table{};
    for (int ray = 1; ray <= 8; ++ray) {
        for (int distance = 1; distance <= 7; ++distance) {
            table[DIFFERENCE_OFFSET + distance * kingDirections[ray]] = static_cast<uint8_t>(ray);
        }
    }
    return table;
}

constexpr std::array<uint8_t, DIFFERENCE_COUNT> BuildAttackTable() {
    std::array<uint8_t, DIFFERENCE_COUNT> table{};
    for (int ray = 1; ray <= 8; ++ray) {
        table[DIFFERENCE_OFFSET + knightSteps[ray]] |= ATTACK_KNIGHT;
        table[DIFFERENCE_OFFSET + kingDirections[ray]] |= ATTACK_KING;
        for (int distance = 1; distance <= 7; ++distance) {
            table[DIFFERENCE_OFFSET + distance * kingDirections[ray]] |= ray <= 4 ? ATTACK_ORTHOGONAL : ATTACK_DIAGONAL;
        }
    }
    // A white pawn attacks up the board (-15, -17), a black one down it.
    table[DIFFERENCE_OFFSET - 15] |= ATTACK_WHITE_PAWN;
    table[DIFFERENCE_OFFSET - 17] |= ATTACK_WHITE_PAWN;
    table[DIFFERENCE_OFFSET + 15] |= ATTACK_BLACK_PAWN;
    table[DIFFERENCE_OFFSET + 17] |= ATTACK_BLACK_PAWN;
    return table;
}

// Ray number (1-8, the kingDirections entry) leading from one square to
// another on the same line, 0 when they share no line.
inline constexpr std::array<uint8_t, DIFFERENCE_COUNT> rayByDifference = BuildRayTable();
// ATTACK_* bits of the pieces that attack across a difference.
inline constexpr std::array<uint8_t, DIFFERENCE_COUNT> attackByDifference = BuildAttackTable();

constexpr int RayBetween(int from, int to) { return rayByDifference[to - from + DIFFERENCE_OFFSET]; }
constexpr uint8_t AttackKindsBetween(int from, int to) { return attackByDifference[to - from + DIFFERENCE_OFFSET]; }

constexpr uint8_t AttackKindsOfType(int type, int colour) {
    switch (type) {
        case KING: return ATTACK_KING;
        case QUEEN: return ATTACK_ORTHOGONAL | ATTACK_DIAGONAL;
        case ROOK: return ATTACK_ORTHOGONAL;
        case BISHOP: return ATTACK_DIAGONAL;
        case KNIGHT: return ATTACK_KNIGHT;
        case PAWN: return colour == WHITE ? ATTACK_WHITE_PAWN : ATTACK_BLACK_PAWN;
        default: return 0;
    }
}

constexpr std::array<uint8_t, 64> BuildPieceAttackTable() {
    std::array<uint8_t, 64> table{};
    for (int colour : {WHITE, BLACK}) {
        for (int type = KING; type <= PAWN; ++type) table[colour | type] = AttackKindsOfType(type, colour);
    }
    return table;
}

// ATTACK_* bits by piece code.
inline constexpr std::array<uint8_t, 64> attackKindsOfPiece = BuildPieceAttackTable();

constexpr uint8_t PieceAttackKinds(int piece) { return attackKindsOfPiece[piece & 0x3F]; }

constexpr bool IsSlider(int piece) {
    int type = TypeOf(piece);
    return type == QUEEN || type == ROOK || type == BISHOP;
}
