// Move generation and move text.
#pragma once

#include "board/position.h"

constexpr int32_t SCORE_CAPTURE = 0x200000;
constexpr int32_t SCORE_CHECK = 0x100000;

// Fills list with the legal moves of colour, ordering scores given; returns the count.
int GenerateMoves(Position& position, int colour, int capturesOnly, MoveList& list);
// Appends a move unless the list is full.
void AddMove(MoveList& list, int from, int to, int flags, int32_t score);
// The legality pass alone: flags illegal moves and checks, keeps length and order.
void MarkIllegalAndChecks(Position& position, MoveList& list, int* legalCount, int colour);
// Coordinate text ("e2e4", "e7e8Q"), with "move " in front when prefix is set.
char* MoveToText(const Move& move, char* buffer, int prefix);
constexpr int MOVE_TEXT_SIZE = 12;
