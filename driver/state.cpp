/*
 * Defines the globals through which the ponder, search and think code share their state, with
 * start values.
 */
#include "driver/engine_state.h"

int bDeferredCommand = 0;
int nComputerSide = 0;
Move ponderMove;
int bPonder = 0;
int bComputerOpponent = 0;
int bBookMove = 1;
int nThinkTime = 1000;
int nTimeLeft = 0;
int nFischerInc = 0;
int nLevelMoves = 0;
uint32_t nSearchStart = 0;
uint32_t nPonderElapsed = 0;
int nLastScore = 0;
int nResignCount = 0;
