// Sets of squares as 64-bit words: bit Index64(square), so a8 is bit 0, h8
// bit 7 and h1 bit 63. Built from the board sixteen squares at a time, they
// answer questions about files, pawns, mobility and the first piece along a
// ray with a few masks instead of walking the board square by square.
#pragma once

#include <array>
#include <cstdint>

#include <emmintrin.h>

#include "board/position.h"

using SquareSet = uint64_t;

constexpr SquareSet SquareBit64(int index64) { return SquareSet{1} << index64; }

// The number of members, in plain arithmetic: baseline x86-64 has no
// population-count instruction.
constexpr int CountSquares(SquareSet set) {
    set = set - ((set >> 1) & 0x5555555555555555ULL);
    set = (set & 0x3333333333333333ULL) + ((set >> 2) & 0x3333333333333333ULL);
    set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((set * 0x0101010101010101ULL) >> 56);
}

// Lowest and highest member of a set that is not empty.
inline int LowestSquare(SquareSet set) { return __builtin_ctzll(set); }
inline int HighestSquare(SquareSet set) { return 63 ^ __builtin_clzll(set); }

constexpr SquareSet FILE_A_SET = 0x0101010101010101ULL;
constexpr SquareSet BuildLightSquares() {
    SquareSet light = 0;
    for (int index = 0; index < 64; ++index) {
        if (((index >> 3) + (index & 7)) % 2 == 0) light |= SquareBit64(index);
    }
    return light;
}

// Squares with file + row even (a8 is one of them).
constexpr SquareSet LIGHT_SQUARES = BuildLightSquares();
constexpr SquareSet DARK_SQUARES = ~LIGHT_SQUARES;

constexpr SquareSet FileSet(int file) { return FILE_A_SET << file; }
constexpr SquareSet RowSet(int row) { return SquareSet{0xFF} << (8 * row); }

// The squares beside the members on the files to either side.
constexpr SquareSet AdjacentFiles(SquareSet set) {
    return ((set << 1) & ~FileSet(0)) | ((set >> 1) & ~FileSet(7));
}

// The members and every square above them (towards rank 8, lower bits),
// respectively below them (towards rank 1).
constexpr SquareSet FillTowardsRank8(SquareSet set) {
    set |= set >> 8;
    set |= set >> 16;
    return set | (set >> 32);
}
constexpr SquareSet FillTowardsRank1(SquareSet set) {
    set |= set << 8;
    set |= set << 16;
    return set | (set << 32);
}

// Directions seen from a side (0 White, 1 Black): ahead is towards its
// promotion rank.
template <int SIDE>
constexpr SquareSet FillAhead(SquareSet set) {
    return SIDE == 0 ? FillTowardsRank8(set) : FillTowardsRank1(set);
}
template <int SIDE>
constexpr SquareSet FillBehind(SquareSet set) {
    return SIDE == 0 ? FillTowardsRank1(set) : FillTowardsRank8(set);
}
template <int SIDE>
constexpr SquareSet OneRowBehind(SquareSet set) {
    return SIDE == 0 ? set << 8 : set >> 8;
}
// The side's promotion rank and its back rank.
template <int SIDE>
constexpr SquareSet PROMOTION_ROW = RowSet(SIDE == 0 ? 0 : 7);
template <int SIDE>
constexpr SquareSet BACK_ROW = RowSet(SIDE == 0 ? 7 : 0);

// The squares from index64 outwards along each ray of kingDirections
// (entries 1-8), the square itself excluded.
constexpr std::array<std::array<SquareSet, 64>, 9> BuildRaySets() {
    std::array<std::array<SquareSet, 64>, 9> rays{};
    for (int ray = 1; ray <= 8; ++ray) {
        for (int index = 0; index < 64; ++index) {
            const int start = 16 * (index >> 3) + (index & 7);
            for (int square = start + kingDirections[ray]; OnBoard(square); square += kingDirections[ray]) {
                rays[ray][index] |= SquareBit64(Index64(square));
            }
        }
    }
    return rays;
}

inline constexpr std::array<std::array<SquareSet, 64>, 9> raySets = BuildRaySets();

// Rays 2, 3, 6 and 7 (+1, +16, +17, +15) run towards higher bit numbers,
// so their nearest piece is the lowest member; the others the highest.
constexpr bool RayRisesInIndex(int ray) { return kingDirections[ray] > 0; }

// Squares reached along ray from index64: the empty ones and the first
// piece met. The last square of a ray in its direction (h1 rising, a8
// falling) has an empty ray, so a sentinel bit there stands for "no piece".
template <int RAY>
SquareSet RayAttacks(int index64, SquareSet occupied) {
    const SquareSet ray = raySets[RAY][index64];
    if constexpr (RayRisesInIndex(RAY)) {
        return ray ^ raySets[RAY][LowestSquare((ray & occupied) | SquareBit64(63))];
    } else {
        return ray ^ raySets[RAY][HighestSquare((ray & occupied) | SquareBit64(0))];
    }
}

inline SquareSet OrthogonalAttacks(int index64, SquareSet occupied) {
    return RayAttacks<1>(index64, occupied) | RayAttacks<2>(index64, occupied) | RayAttacks<3>(index64, occupied) |
           RayAttacks<4>(index64, occupied);
}

inline SquareSet DiagonalAttacks(int index64, SquareSet occupied) {
    return RayAttacks<5>(index64, occupied) | RayAttacks<6>(index64, occupied) | RayAttacks<7>(index64, occupied) |
           RayAttacks<8>(index64, occupied);
}

// The squares one of steps (entries 1-8) leads to from each square.
constexpr std::array<SquareSet, 64> BuildStepTargets(const int (&steps)[9]) {
    std::array<SquareSet, 64> targets{};
    for (int index = 0; index < 64; ++index) {
        const int start = 16 * (index >> 3) + (index & 7);
        for (int step = 1; step <= 8; ++step) {
            if (OnBoard(start + steps[step])) targets[index] |= SquareBit64(Index64(start + steps[step]));
        }
    }
    return targets;
}

// The squares a knight, respectively a king, on index64 steps to.
inline constexpr std::array<SquareSet, 64> knightTargets = BuildStepTargets(knightSteps);
inline constexpr std::array<SquareSet, 64> kingTargets = BuildStepTargets(kingDirections);

// The board's 64 squares packed two ranks to a 16-byte word (SSE2, part of
// every x86-64 processor).
struct PackedBoard {
    __m128i ranks[4];
};

inline PackedBoard PackBoard(const uint8_t* cell) {
    PackedBoard packed;
    for (int pair = 0; pair < 4; ++pair) {
        const __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cell + 32 * pair));
        const __m128i lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cell + 32 * pair + 16));
        packed.ranks[pair] = _mm_unpacklo_epi64(upper, lower);
    }
    return packed;
}

// The squares whose byte, masked with mask, equals value: sixteen squares
// compared at a time.
inline SquareSet SquaresMatching(const PackedBoard& packed, int mask, int value) {
    const __m128i masks = _mm_set1_epi8(static_cast<char>(mask));
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    SquareSet set = 0;
    for (int pair = 0; pair < 4; ++pair) {
        const __m128i equal = _mm_cmpeq_epi8(_mm_and_si128(packed.ranks[pair], masks), wanted);
        set |= static_cast<SquareSet>(_mm_movemask_epi8(equal)) << (16 * pair);
    }
    return set;
}

// The 0x88 square of a set member.
constexpr int SquareOf(int index64) { return index64 + (index64 & ~7); }

// The first member of pieces met walking from a square along ray (1-8),
// pieces being members of that ray and not empty.
inline int NearestOnRay(SquareSet pieces, int ray) {
    return SquareOf(RayRisesInIndex(ray) ? LowestSquare(pieces) : HighestSquare(pieces));
}
