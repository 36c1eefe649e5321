// Move generation and move text.
#pragma once

#include "board/position.h"

constexpr int32_t SCORE_CAPTURE = 0x200000;
constexpr int32_t SCORE_CHECK = 0x100000;
constexpr int32_t SCORE_EN_PASSANT = SCORE_CAPTURE + 1000;

// Fills list with the legal moves of colour, ordering scores given; returns the count.
int GenerateMoves(Position& position, int colour, int capturesOnly, MoveList& list);
// The pseudo-legal pass alone: every move of colour in generation order,
// legality not yet tested.
void GeneratePseudoLegalMoves(const Position& position, int colour, int capturesOnly, MoveList& list);
// Coordinate text ("e2e4", "e7e8Q"), with "move " in front when prefix is set.
char* MoveToText(const Move& move, char* buffer, int prefix);
constexpr int MOVE_TEXT_SIZE = 12;

// Writes the fields that generation fills in.
inline void SetGeneratedFields(Move& move, int from, int to, int flags, int32_t score) {
    move.from = static_cast<uint8_t>(from);
    move.to = static_cast<uint8_t>(to);
    move.flags = static_cast<uint16_t>(flags);
    move.score = score;
}

// Appends a move unless the list is full.
inline void AddMove(MoveList& list, int from, int to, int flags, int32_t score) {
    if (list.count >= MAX_MOVES) return;
    SetGeneratedFields(list.moves[list.count++], from, to, flags, score);
}
