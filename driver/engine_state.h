// The driver's engine state, shared with the search through its polls.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"

constexpr int ENGINE_IDLE = 0;
constexpr int ENGINE_THINKING = 1;
constexpr int ENGINE_PONDERING = 2;
constexpr int ENGINE_ANALYZING = 3;

constexpr int COMMAND_NONE = 0;
constexpr int COMMAND_MOVE_NOW = 1;
constexpr int COMMAND_ABORT = 2;
constexpr int COMMAND_PONDER = 3;

constexpr char VERSION_LABEL[] = "Belvane 0.85-32 QT";

// Written by the main thread; the search threads read them at every node.
extern std::atomic<int> nEngineMode;
extern std::atomic<int> nEngineCommand;
extern int bDeferredCommand;
extern int nComputerSide;     // 0x10, 0x20, or 0 in force mode
extern Move bestMove;
extern Move ponderMove;
extern int bPost;
extern int bPonder;
extern int bXboardMode;
extern int bComputerOpponent;
extern int bBookMove;
extern int nThinkTime;        // ms; -1 in analysis
extern int nPollMask;
extern int nTimeLeft;         // ms
extern int nFischerInc;       // ms, 90 % of the increment
extern int nLevelMoves;
extern int nMoveTime;         // ms a move from "st"; 0 under "level"
extern int nDepthLimit;       // deepest iteration from "sd"; 0 for none
extern uint32_t nSearchStart;   // ms tick
extern uint32_t nPonderElapsed; // ms
extern int nIterDepth;
extern int nLastScore;
extern int nResignCount;
