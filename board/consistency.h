// The position checker of Debug builds: what making and unmaking moves keep
// up to date, recomputed from the cells.
#pragma once

#include "board/position.h"

// 1 when the key (for sideToMove) and the king squares of each side with
// one king agree with the cells.
int PositionIsConsistent(const Position& position, int sideToMove);
// 1 when twWhite, twBlack and pieceTotal describe the position. They follow
// whichever position was changed last, so the driver's moves on the game
// position during a search leave them describing neither until the search
// has unwound or the driver's changes cancel out.
int MaterialIsConsistent(const Position& position);
