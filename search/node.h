// The search's nodes: the path state they share and the steps every node
// takes (entry and polling, moves down and back, lines handed upward).
#pragma once

#include <cstdint>

#include "board/makemove.h"
#include "board/position.h"
#include "driver/engine_state.h"
#include "search/types.h"

// The game record copied in at each iteration, plus one push per ply.
constexpr int SEARCH_HISTORY_SIZE = GAME_HISTORY_SIZE + MAX_PLY + 1;

extern int searchPly;
extern int qsPly;
extern int extensionBudget;
extern int reductionTotal;
// One list per ply; the ply-limit node uses its list only for the
// fifty-move test.
extern MoveList moveLists[MAX_PLY + 1];
extern Move searchHistory[SEARCH_HISTORY_SIZE];
extern int searchHistoryCount;
extern uint32_t searchInitialKey;

// Full-width node at remaining depth; fills line with its variation.
int Search(int depth, int alpha, int beta, PvLine& line, int afterNull);
// Capture search; lastTo is the square of the capture that led here, or
// NO_SQUARE below a full-width node.
int Quiesce(int alpha, int beta, PvLine& line, int lastTo);

// The static score of searchPosition: the evaluation cache's, else Evaluate.
int LeafEvaluation(int alpha, int beta);

// Counts the node and polls input every so often; 1 when the node must
// return at once because the search is being stopped.
int EnterNode();

inline bool IsCapture(const Move& move) { return (move.flags & MOVE_CAPTURE) != 0; }

inline int SearchStopped() {
    return nEngineCommand == COMMAND_MOVE_NOW || nEngineCommand == COMMAND_ABORT;
}

// One ply down the path: makes a move of searchSide on searchPosition;
// keyAfter is the key it leads to (KeyAfterMove).
void PlaySearchMove(Move& move, uint32_t keyAfter);
inline void PlaySearchMove(Move& move) { PlaySearchMove(move, KeyAfterMove(searchPosition, move)); }
// One ply down the path by passing the move; record receives the pass.
void PlayNullMove(Move& record);
// One ply back: takes back what PlaySearchMove or PlayNullMove made.
void TakeBackSearchMove(const Move& move);

// line = move followed by the child's line.
void ExtendLine(PvLine& line, const Move& move, const PvLine& childLine);
