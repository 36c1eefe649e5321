// The think sequence run by the main loop.
#pragma once

void ThinkSequence();
// Probes the book for the game position, only in the first 60 plies of the
// game and while the engine's own book is on; true when it left a move in
// bookFrom and bookTo.
bool BookHasMove();
// The start of a search: its start tick, the first depth, no scores and no
// nodes yet.
void ResetSearchClock();
// Iterative deepening on the game position until a stop rule or a limit of
// searchLimits holds; the count of the legal moves decides the single-move
// rule. Returns the score of the last iteration.
int RunIterations(int legalMoves);
// When the search left no line (it stopped before its first root move was
// searched to the end), the move its root tries first: the table's move,
// else the legal move with the highest generation score. 0 when there is no
// legal move.
int EnsureMoveToPlay();
