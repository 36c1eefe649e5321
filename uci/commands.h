// The UCI dialect: the engine's game, search, book and tablebases, spoken
// the way UCI front ends expect. A run speaks it when its first command is
// "uci".
#pragma once

#include "search/types.h"

// Dispatches uciCommandWord; the whole line is in uciLine. deferred: a
// search put it off, and it is carried out now.
void UciCommand(int deferred);
// "quit" and the end of input: at once when idle; a running search first
// ends with its "bestmove".
void UciQuit();
// "info string tablebase score ..." when the Gaviota tables hold the game
// position: said as a search starts.
void ReportTablebaseRoot();
