// The engine state that the driver and the search share: the mode and the
// command every node tests, the poll interval, the iteration under way and
// its best move.
#pragma once

#include <atomic>

#include "board/position.h"

constexpr int ENGINE_IDLE = 0;
constexpr int ENGINE_THINKING = 1;
constexpr int ENGINE_PONDERING = 2;
constexpr int ENGINE_ANALYZING = 3;

constexpr int COMMAND_NONE = 0;
constexpr int COMMAND_MOVE_NOW = 1;
constexpr int COMMAND_ABORT = 2;
constexpr int COMMAND_PONDER = 3;

// Written by the main thread (the driver's engine state operations); the
// search threads read them at every node.
extern std::atomic<int> nEngineMode;
extern std::atomic<int> nEngineCommand;
// COMMAND_MOVE_NOW and COMMAND_ABORT make every node return at once.
inline bool StopsSearch(int command) { return command == COMMAND_MOVE_NOW || command == COMMAND_ABORT; }
// The main thread's search is being stopped.
inline bool SearchStopping() { return StopsSearch(nEngineCommand); }
extern int nPollMask;
extern int nIterDepth;
extern Move bestMove;

// The main thread's poll, installed by the driver: reads the input that
// waits and applies the time test, which may stop the search. Without one
// the search polls nothing.
using SearchPollHook = void (*)();
extern SearchPollHook searchPollHook;
