// The legality pass: which generated moves leave the mover's king attacked
// and which give check.
#pragma once

#include "board/position.h"

// Flags illegal moves and checks, keeps length and order.
void MarkIllegalAndChecks(Position& position, MoveList& list, int* legalCount, int colour);
// The same with the illegal moves removed at once (order kept); returns the
// new count.
int KeepLegalMoves(Position& position, MoveList& list, int colour);
