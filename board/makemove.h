// Making and unmaking moves with the incremental key.
#pragma once

#include "board/position.h"

// Plays move, fills its undo fields, keeps hashKey, twWhite, twBlack and
// pieceTotal; returns the captured piece code. The caller toggles the side.
// keyAfter is the key of the position it leads to (KeyAfterMove), for
// callers that computed it already.
int MakeMove(Move& move, Position& position, uint32_t keyAfter);
// The key of the position that making move leads to, the position unchanged.
uint32_t KeyAfterMove(const Position& position, const Move& move);
inline int MakeMove(Move& move, Position& position) { return MakeMove(move, position, KeyAfterMove(position, move)); }
// Takes back a move that MakeMove filled.
void UnmakeMove(const Move& move, Position& position);

// The key after passing the move: the other side to move, no en passant.
uint32_t KeyAfterNullMove(const Position& position);
// Passes the move: record becomes a null-move record (MOVE_NULL) holding the
// same undo fields as a made move; no en passant, one more ply towards the
// fifty-move rule, not in check. The caller toggles the side.
void MakeNullMove(Move& record, Position& position);
// Takes back a pass that MakeNullMove recorded.
void UnmakeNullMove(const Move& record, Position& position);
