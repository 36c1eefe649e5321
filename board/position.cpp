/*
 * Defines the game state shared by all threads and the search state that starts zeroed, White to
 * move, in each.
 */
#include "board/position.h"

Position gamePosition;
constinit thread_local Position searchPosition{};
int nSideToMove = WHITE;
constinit thread_local int searchSide = WHITE;
constinit thread_local int32_t twWhite;
constinit thread_local int32_t twBlack;
constinit thread_local int pieceTotal;
constinit thread_local int32_t pieceTypeCounts[12];
Move GameHistory[GAME_HISTORY_SIZE];
int nGameMove;
uint32_t initialKey;
