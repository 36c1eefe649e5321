// The engine's turn in the xboard dialect: the think sequence.
#pragma once

// Book, search and the engine's move, or a turn of analysis; then pondering
// or holding.
void ThinkSequence();
// Plays the book's answer (bookFrom, bookTo) in the game and announces it;
// 0 when it names no legal move.
int PlayBookMove();
