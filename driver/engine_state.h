// The driver's engine state, shared with the search through its polls, and
// the transitions of the engine's mode and command. Nothing else writes
// nEngineMode and nEngineCommand: the front ends and the rest of the core
// call these operations.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/control.h"

// A line put off while a search ran waits at the head of the input queue,
// to be handled once the search has unwound; the input side clears it when
// it hands that line over.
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

// The mode of the coming or running search.
void StartThinking();
void StartPondering();
void StartAnalysing();
// A search starts: the engine thinks on its move unless it analyses, and
// ponders when a ponder search was asked for; the command is cleared.
void EnterSearchMode();
// A ponder hit: the ponder search goes on as a search on the clock,
// counted from the hit.
void ThinkFromPonderHit();

// What the running search is told: to stop and leave its move (played when
// the engine thinks), to stop without a move, or (after the engine's move)
// that a ponder search on the expected reply follows.
void MoveNow();
void AbortSearch();
void AskToPonder();

// No search and no command: start-up, the end of a search.
void GoIdle();
// "exit": the analysis unwinds without a move and the engine goes idle.
void LeaveAnalysis();
// A search that nothing stops and that polls nothing (the bench's):
// analysis with no command, and no polls.
void AnalyseWithoutPolls();

// Installs the search's poll: the waiting input, then the time test; a
// spent budget stops the search as MoveNow does, unless it is being aborted.
void InstallSearchPoll();
