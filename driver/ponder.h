// Pondering on the expected reply.
#pragma once

#include "board/position.h"
#include "driver/front_end.h"
#include "driver/search_move.h"

// The reply expected after the choice's move: the second move of the line
// that starts with it, this iteration's or the last one's; none when
// neither does.
void AddExpectedReply(MoveChoice& choice);
// After the engine's move (choice): plays its expected reply on the board
// and asks for a ponder search, when pondering is on and the reply is legal.
void PreparePonder(const MoveChoice& choice);
// Takes the ponder move back from the game, once, if it is on the board.
void TakeBackPonderMove();
// Called by the move handler after the opponent's move while pondering.
void PonderHitTest(const Move& move);
// Reads and handles commands until the search is to stop; the front end
// shows message before every blocking read.
void WaitForCommand(SearchWait reason);
