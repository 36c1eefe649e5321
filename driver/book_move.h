// The book's answer as a move of the game.
#pragma once

#include "board/position.h"

// The engine's own book is on and the game is young enough for it.
bool BookAllowed();
// Probes the book for the game position when BookAllowed; true when it
// left a move in bookFrom and bookTo.
bool BookHasMove();
// The legal move of the game position that the book's answer (bookFrom,
// bookTo) names: 1 with *move set, 0 when it names none.
int MatchBookMove(Move* move);
// Probes the book for gamePosition; 1 with *move the legal move it answers.
int ProbeBookMove(Move* move);
