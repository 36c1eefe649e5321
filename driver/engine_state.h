// The driver's engine state, shared with the search through its polls.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/control.h"

constexpr char VERSION_LABEL[] = "Belvane 0.85-32 QT";

extern int bDeferredCommand;
extern int nComputerSide;     // 0x10, 0x20, or 0 in force mode
extern Move ponderMove;
extern int bPonder;
extern int bComputerOpponent;
extern int bBookMove;
extern int nThinkTime;        // ms; -1 in analysis
extern int nTimeLeft;         // ms
extern int nFischerInc;       // ms, 90 % of the increment
extern int nLevelMoves;
extern uint32_t nSearchStart;   // ms tick
extern uint32_t nPonderElapsed; // ms
extern int nLastScore;
extern int nResignCount;
