/*
 * Writes a move through MoveToText, except a Chess960 castling, which is spelled out here as O-O
 * or O-O-O.
 */
#include "xboard/move_text.h"

#include <cstdio>

#include "board/movegen.h"

char* XboardMoveText(const Move& move, char* buffer, int prefix) {
    if ((move.flags & MOVE_CASTLE_960) == 0) return MoveToText(move, buffer, prefix);
    std::snprintf(buffer, MOVE_TEXT_SIZE, "%s%s", prefix ? "move " : "",
                  (move.flags & MOVE_CASTLE_KING) ? "O-O" : "O-O-O");
    return buffer;
}
