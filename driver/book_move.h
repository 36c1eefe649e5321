// The book's answer as a move of the game.
#pragma once

#include "board/position.h"

// Plays the move BookProbe left on gamePosition; returns 0 when it matches no legal move.
int PlayBookMove();
// Probes the book for gamePosition; 1 with *move the legal move it answers.
int ProbeBookMove(Move* move);
