#include "board/keys.h"

#include <array>

namespace {

// The constants are drawn once, at compile time, from a fixed-seed
// splitmix64 sequence; two entries carry the engine's historic values.
constexpr std::array<uint32_t, KEY_TABLE_SIZE> BuildKeyTables() {
    std::array<uint32_t, KEY_TABLE_SIZE> table{};
    uint64_t state = 0xB7E151628AED2A6BULL;
    for (uint32_t& entry : table) {
        state += 0x9E3779B97F4A7C15ULL;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        entry = static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }
    table[0] = 0x015A0082;                 // white king on a8
    table[KEY_CASTLE_BASE] = 0x732DFE80;   // no castling rights
    return table;
}

}  // namespace

constinit const std::array<uint32_t, KEY_TABLE_SIZE> zobristTables = BuildKeyTables();

uint32_t StateKey(const Position& position, int side) {
    uint32_t key = CastleKey(position.castleRights()) ^ SideKey(side);
    if (position.epPawnSquare() != NO_SQUARE) key ^= EnPassantKey(position.epPawnSquare());
    return key;
}

uint32_t ComputeKey(const Position& position, int side) {
    uint32_t key = StateKey(position, side);
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        if (position.cell[square] != 0) key ^= PieceKey(position.cell[square], square);
    }
    return key;
}
