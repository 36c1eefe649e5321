// The driver's engine state and the transitions of its mode and command.
#include "driver/engine_state.h"

#include "driver/clock.h"
#include "driver/input.h"
#include "driver/settings.h"
#include "platform/platform.h"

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

void StartThinking() { nEngineMode = ENGINE_THINKING; }

void StartPondering() { nEngineMode = ENGINE_PONDERING; }

void StartAnalysing() { nEngineMode = ENGINE_ANALYZING; }

void EnterSearchMode() {
    // A mode set by StartAnalysing before the search must survive this step.
    if (nEngineMode != ENGINE_ANALYZING) {
        LogPrintf("think start, setting to ENGINE_THINKING\n");
        StartThinking();
    }
    // Tested after the mode is set, so a ponder request overrides it; the command is cleared only
    // once it has been read here.
    if (nEngineCommand == COMMAND_PONDER) {
        LogPrintf("think start, setting to ENGINE_PONDERING\n");
        StartPondering();
    }
    nEngineCommand = COMMAND_NONE;
}

void ThinkFromPonderHit() {
    // nSearchStart stays put, and the time already spent is kept apart. The unsigned result
    // survives a tick wrap: start 0xFFFFFF00 and now 0x100 give 0x200, 512 ms.
    nPonderElapsed = TickCount() - nSearchStart;
    StartThinking();
}

void MoveNow() { nEngineCommand = COMMAND_MOVE_NOW; }

void AbortSearch() { nEngineCommand = COMMAND_ABORT; }

void AskToPonder() { nEngineCommand = COMMAND_PONDER; }

void GoIdle() {
    nEngineMode = ENGINE_IDLE;
    nEngineCommand = COMMAND_NONE;
}

void LeaveAnalysis() {
    AbortSearch();
    // Not GoIdle, which would clear the abort command just given before the search could see it.
    nEngineMode = ENGINE_IDLE;
}

void AnalyseWithoutPolls() {
    StartAnalysing();
    nEngineCommand = COMMAND_NONE;
    SetNoPolls();
}

namespace {

void PollInputAndClock() {
    PollCommandInput();
    // The time test follows the input, since a line just handled may have changed the mode, clock
    // or command.
    if (!TimeLeftToThink() && nEngineCommand != COMMAND_ABORT) MoveNow();
}

}  // namespace

void InstallSearchPoll() { searchPollHook = PollInputAndClock; }
