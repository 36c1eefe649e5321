#include "board/position.h"

Position gamePosition;
Position searchPosition;
int nSideToMove = WHITE;
int searchSide = WHITE;
int32_t twWhite;
int32_t twBlack;
int pieceTotal;
int32_t pieceTypeCounts[12];
Move GameHistory[GAME_HISTORY_SIZE];
int nGameMove;
uint32_t initialKey;
