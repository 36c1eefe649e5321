#include "board/rules.h"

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

uint64_t Perft(int depth) {
    if (depth < 1) return 1;
    MoveList list;
    int count = GenerateMoves(searchPosition, searchSide, 0, list);
    if (depth == 1) return static_cast<uint64_t>(count);
    uint64_t leaves = 0;
    for (int index = 0; index < count; ++index) {
        MakeMove(list.moves[index], searchPosition);
        searchSide ^= COLOUR_MASK;
        leaves += Perft(depth - 1);
        UnmakeMove(list.moves[index], searchPosition);
        searchSide ^= COLOUR_MASK;
    }
    return leaves;
}
