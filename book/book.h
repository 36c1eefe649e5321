// The opening book.
#pragma once

#include "board/fen.h"

extern char bookPositionText[FEN_TEXT_SIZE];
extern char bookFrom[3];  // "E2", empty when the book has no move
extern char bookTo[3];

void LoadBook();
void BookProbe();
// Plays the move BookProbe left on gamePosition; returns 0 when it matches no legal move.
int PlayBookMove();
// Probes the book for gamePosition; 1 with *move the legal move it answers.
int ProbeBookMove(Move* move);
