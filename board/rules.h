// Draw rules and perft.
#pragma once

#include <cstdint>

#include "board/position.h"

// Plies without a capture or a pawn move that draw the game.
constexpr int FIFTY_MOVE_PLIES = 100;

// 1 when key occurs at least twice among the earlier GameHistory entries.
int IsThirdRepetition(uint32_t key);
// 1 when two positions of the game since its last capture or pawn move are
// the same: the current one or an earlier one occurred before in that span.
int HasRepeatedSinceZeroing();
// 1 when no queen, rook or pawn is left and at most one minor piece.
int IsInsufficientMaterial(const Position& position);
// Leaf count of the legal move tree from searchPosition, searchSide to move;
// a depth below 1 counts the position itself, 1. Counts pass 2^32 from
// depth 6 of busy positions, so they are 64-bit.
uint64_t Perft(int depth);
// Perft to depth (1 or more) split by the legal moves of searchPosition:
// visit receives each move, in generation order, with the leaves below it;
// returns their sum.
uint64_t PerftSplit(int depth, void (*visit)(const Move& move, uint64_t leaves));
