// Alpha-beta search, quiescence search and iterative deepening.
#pragma once

#include <cstdint>

#include "board/makemove.h"
#include "board/position.h"
#include "driver/engine_state.h"

constexpr int MATE_SCORE = 32767;
constexpr int INFINITE_SCORE = 32768;
constexpr int MATE_BOUND = 32717;
constexpr int MAX_PLY = 50;
constexpr int SCORE_NONE = 57005;  // 0xDEAD

struct PvLine {
    int32_t count;
    Move moves[MAX_PLY];
};

// Positions with at most this many pieces are scored by the tablebases.
constexpr int TABLEBASE_PIECES = 5;

// The game record copied in at each iteration, plus one push per ply.
constexpr int SEARCH_HISTORY_SIZE = GAME_HISTORY_SIZE + MAX_PLY + 1;

extern uint32_t nodeCount;
extern int nullMoveAllowed;
extern PvLine rootLine;
extern PvLine previousLine;
extern int iterationScore;
extern int previousScore;
extern int rootFailedLow;
extern int rootFailedHigh;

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

// One iteration at depth nIterDepth; returns its score (0 when aborted).
int SearchIteration();
// 1 when searchSide has a queen, rook, bishop or knight in pieceTypeCounts.
int SideHasPieces();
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

// Makes a move of searchSide on searchPosition, one ply down the path;
// keyAfter is the key it leads to (KeyAfterMove).
void PlaySearchMove(Move& move, uint32_t keyAfter);
inline void PlaySearchMove(Move& move) { PlaySearchMove(move, KeyAfterMove(searchPosition, move)); }
// Takes back the move PlaySearchMove made.
void TakeBackSearchMove(const Move& move);

// line = move followed by the child's line.
void ExtendLine(PvLine& line, const Move& move, const PvLine& childLine);
