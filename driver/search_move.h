// The search for the engine's move on the game position: iterative
// deepening with its stop rules, and the move it leaves to play.
#pragma once

// The search has found no line: neither this iteration nor the last left one.
bool NoLineFound();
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
