// Pondering and analysis.
#pragma once

#include "board/position.h"

void PreparePonder();
// Takes the ponder move back from the game, once, if it is on the board.
void TakeBackPonderMove();
// Called by the move handler after the opponent's move while pondering.
void PonderHitTest(const Move& move);
// Reads and handles commands until the search is to stop; the front end
// shows message before every blocking read.
void WaitForCommand(const char* message);
