#include "board/position.h"

Position gamePosition;
thread_local Position searchPosition;
int nSideToMove = WHITE;
thread_local int searchSide = WHITE;
thread_local int32_t twWhite;
thread_local int32_t twBlack;
thread_local int pieceTotal;
thread_local int32_t pieceTypeCounts[12];
Move GameHistory[GAME_HISTORY_SIZE];
int nGameMove;
uint32_t initialKey;
