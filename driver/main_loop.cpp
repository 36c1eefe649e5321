/*
 * Alternates between the active front end's turns and its input, blocking for a new line only when
 * the engine is neither on turn nor pondering.
 */
#include "driver/main_loop.h"

#include <cstdio>

#include "driver/engine_state.h"
#include "driver/front_end.h"
#include "driver/input.h"
#include "driver/settings.h"

namespace {

bool EngineOnTurn() { return nEngineMode == ENGINE_ANALYZING || nComputerSide == nSideToMove; }

}  // namespace

void RunMainLoop() {
    for (;;) {
        std::fflush(stdout);
        if (nEngineMode == ENGINE_ANALYZING) nComputerSide = nSideToMove;
        if (EngineOnTurn()) frontEnd->takeTurn();
        while (bDeferredCommand) HandleQueuedLine();
        // Asked again, since a deferred command may have changed the mode or the side.
        if (EngineOnTurn() || nEngineCommand == COMMAND_PONDER) continue;
        LogPrintf("waiting for input\n");
        ReadAndDispatch();
    }
}
