// Moves played by their text, and a walk over a move tree that checks every
// make and unmake: the key, the check flag and the counters after making,
// all 128 bytes and the counters back after unmaking.
#pragma once

#include <cstring>
#include <string>

#include "board/makemove.h"
#include "tests/board/board_setup.h"
#include "tests/board/counters.h"

// The counters recounted from the board.
inline Counters Recount(const Position& position) {
    Counters counters{0, 0, 0};
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        int piece = position.cell[square];
        if (piece == 0) continue;
        ++counters.total;
        (ColourOf(piece) == WHITE ? counters.white : counters.black) += pieceValue[TypeOf(piece)];
    }
    return counters;
}

// Every move of the tree: key, check flag and counters right after making,
// all 128 bytes and the counters back after unmaking. Returns the first fault.
inline std::string CheckTree(Position& position, int side, int depth) {
    MoveList list;
    int count = GenerateMoves(position, side, 0, list);
    for (int index = 0; index < count; ++index) {
        Move& move = list.moves[index];
        Position before = position;
        Counters counters = CurrentCounters();
        MakeMove(move, position);
        std::string where = FenOf(before, side) + " " + MoveText(move);
        if (position.hashKey() != ComputeKey(position, side ^ COLOUR_MASK)) return "key differs after " + where;
        if (CurrentCounters() != Recount(position)) return "counters differ after " + where;
        if (position.inCheck() != (move.flags & MOVE_CHECK)) return "check flag differs after " + where;
        if (depth > 1) {
            std::string fault = CheckTree(position, side ^ COLOUR_MASK, depth - 1);
            if (!fault.empty()) return fault;
        }
        UnmakeMove(move, position);
        if (std::memcmp(&before, &position, sizeof before) != 0) return "board not restored after " + where;
        if (CurrentCounters() != counters) return "counters not restored after " + where;
    }
    return "";
}

// Plays the move with the given text for nSideToMove, then passes the turn.
inline Move Play(Position& position, const char* text) {
    MoveList list;
    GenerateMoves(position, nSideToMove, 0, list);
    const Move* found = FindMove(list, text);
    EXPECT_NE(found, nullptr) << text;
    Move move = found ? *found : Move{};
    MakeMove(move, position);
    nSideToMove ^= COLOUR_MASK;
    return move;
}
