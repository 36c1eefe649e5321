#include "board/rules.h"

#include <algorithm>

#include "board/makemove.h"
#include "board/movegen.h"

int IsThirdRepetition(uint32_t key) {
    int matches = 0;
    // The newest entry is the current position itself.
    for (int index = nGameMove - 2; index >= 0; --index) {
        uint32_t keyAfter = GameHistory[index].keyAfter;
        if (keyAfter == key) {
            if (++matches == 2) return 1;
        } else if (keyAfter == 0) {
            return 0;
        }
    }
    return 0;
}

namespace {

// The key of the position after the game's move index; -1 is the starting position.
uint32_t KeyAfterMove(int index) { return index < 0 ? initialKey : GameHistory[index].keyAfter; }

}  // namespace

int HasRepeatedSinceZeroing() {
    // The positions since the last capture or pawn move, as far as the game record reaches.
    const int first = std::max(nGameMove - 1 - static_cast<int>(gamePosition.nFifty()), -1);
    for (int later = nGameMove - 1; later > first; --later) {
        for (int earlier = later - 1; earlier >= first; --earlier) {
            if (KeyAfterMove(later) == KeyAfterMove(earlier)) return 1;
        }
    }
    return 0;
}

int IsInsufficientMaterial(const Position& position) {
    int minorPieces = 0;
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        switch (TypeOf(position.cell[square])) {
            case QUEEN:
            case ROOK:
            case PAWN: return 0;
            case BISHOP:
            case KNIGHT: ++minorPieces; break;
            default: break;
        }
    }
    return minorPieces <= 1;
}

namespace {

// The leaves depth - 1 plies below move, made on searchPosition and taken
// back.
uint64_t LeavesBelow(Move& move, int depth) {
    MakeMove(move, searchPosition);
    searchSide ^= COLOUR_MASK;
    const uint64_t leaves = Perft(depth - 1);
    UnmakeMove(move, searchPosition);
    searchSide ^= COLOUR_MASK;
    return leaves;
}

}  // namespace

uint64_t Perft(int depth) {
    if (depth < 1) return 1;
    MoveList list;
    int count = GenerateMoves(searchPosition, searchSide, 0, list);
    if (depth == 1) return static_cast<uint64_t>(count);
    uint64_t leaves = 0;
    for (int index = 0; index < count; ++index) leaves += LeavesBelow(list.moves[index], depth);
    return leaves;
}

uint64_t PerftSplit(int depth, void (*visit)(const Move& move, uint64_t leaves)) {
    MoveList list;
    const int count = GenerateMoves(searchPosition, searchSide, 0, list);
    uint64_t total = 0;
    for (int index = 0; index < count; ++index) {
        const uint64_t leaves = LeavesBelow(list.moves[index], depth);
        visit(list.moves[index], leaves);
        total += leaves;
    }
    return total;
}
