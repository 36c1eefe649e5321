// The think sequence run by the main loop.
#pragma once

void ThinkSequence();
// Probes the book for the game position, only in the first 60 plies of the
// game and while the engine's own book is on; true when it left a move in
// bookFrom and bookTo.
bool BookHasMove();
