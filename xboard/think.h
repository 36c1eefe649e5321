// The engine's turn in the xboard dialect: the think sequence.
#pragma once

#include "board/position.h"

// Book, search and the engine's move, or a turn of analysis; then pondering
// or holding.
void ThinkSequence();
// Plays the book's move in the game and announces it.
void PlayBookMove(const Move& move);
