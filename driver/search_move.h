// The search for the engine's move on the game position: iterative
// deepening with its stop rules, and the move it leaves to play.
#pragma once

#include "board/position.h"

// What a search for the engine's move leaves.
struct MoveChoice {
    bool found;      // move holds the move to play
    bool fromBook;   // the book's move: no search ran
    bool levelLine;  // a strength level chose another line than the best
    bool helperLine;  // another thread's line is played, not shown yet
    Move move;
    int score;       // the score of the line played
    bool hasReply;   // reply holds the expected reply, to ponder on
    Move reply;
};

// The engine's move for the game position within searchLimits, in the
// engine mode the front end has set: the book's move when the engine thinks
// on a clock and the book has one; else the search's, with a strength
// level's preparation and choice, the helper threads and the iterations.
// An infinite or ponder search waits for the front end's stop or hit. No
// move is found when the search was aborted, or when it neither thinks nor
// was asked for one (analysis, xboard's pondering), or without legal moves.
MoveChoice SearchForMove();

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
