// The book's answer as a move of the game.
#pragma once

#include "board/position.h"

// The engine's own book is on and the game is young enough for it.
bool BookAllowed();
// Plays the move BookProbe left on gamePosition; returns 0 when it matches no legal move.
int PlayBookMove();
// Probes the book for gamePosition; 1 with *move the legal move it answers.
int ProbeBookMove(Move* move);
