// The 32-bit position key.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"

// 850 fixed constants: 768 piece-on-square entries, 2 side entries,
// 16 castling entries and 64 en-passant entries.
constexpr int KEY_PIECE_ENTRIES = 768;
constexpr int KEY_SIDE_BASE = 768;
constexpr int KEY_CASTLE_BASE = 770;
constexpr int KEY_EN_PASSANT_BASE = 786;
constexpr int KEY_TABLE_SIZE = 850;

extern const std::array<uint32_t, KEY_TABLE_SIZE> zobristTables;

inline uint32_t PieceKey(int piece, int square) {
    return zobristTables[64 * (TypeOf(piece) + (ColourOf(piece) == BLACK ? 6 : 0)) + Index64(square)];
}
inline uint32_t SideKey(int colour) { return zobristTables[KEY_SIDE_BASE + (colour == BLACK ? 1 : 0)]; }
inline uint32_t CastleKey(int rights) { return zobristTables[KEY_CASTLE_BASE + rights]; }
inline uint32_t EnPassantKey(int square) { return zobristTables[KEY_EN_PASSANT_BASE + Index64(square)]; }

// The key of a position from scratch, for the given side to move.
uint32_t ComputeKey(const Position& position, int side);
// The part of the key that is no piece's: castling rights, side, en passant.
uint32_t StateKey(const Position& position, int side);
