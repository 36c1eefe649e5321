// Time control: the budget for a move and the search's time test.
#include "driver/clock.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "driver/engine_state.h"
#include "driver/input.h"
#include "driver/settings.h"
#include "platform/platform.h"
#include "search/search.h"

namespace {

constexpr int CLOCK_RESERVE_MS = 2000;
constexpr int INCREMENT_SHARE = 900;  // 90 % of the increment, in ms per second

// Clock values come from the controller as any int; their products and sums
// are taken in 64 bits and brought back into the int range.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

int PollMaskForBudget(int budgetMs) {
    int seconds = budgetMs / 1000;
    if (seconds >= 60) return 0x7FFF;
    if (seconds >= 30) return 0x4FFF;
    if (seconds >= 10) return 0x2FFF;
    if (seconds >= 5) return 0x1FFF;
    if (seconds >= 2) return 0xFFF;
    if (seconds >= 1) return 0x7FF;
    return 0x1FF;
}

int BudgetForClock(int remaining) {
    int divisor = remaining > 120000 ? 40 : 60;
    if (nFischerInc != 0) return ClampToInt(int64_t{remaining / divisor} + nFischerInc);
    if (nLevelMoves == 0) return remaining / divisor;
    int movesPlayed = (nGameMove + 1) / 2;
    int64_t movesToGo = int64_t{nLevelMoves} - movesPlayed % nLevelMoves;
    return ClampToInt(remaining / movesToGo);
}

// How long a search whose score has fallen by drop (more than 10, and by
// more than 25 when the score is above 50) may run on past its budget.
uint32_t ExtendedLimit(int drop, int current) {
    uint32_t think = static_cast<uint32_t>(nThinkTime);
    uint32_t oneAndHalf = (3 * think) >> 1;
    if (drop <= 25) return oneAndHalf;
    if (drop <= 50) return current <= 100 ? 2 * think : oneAndHalf;
    if (drop <= 100) return current <= 100 ? 4 * think : 2 * think;
    return current <= 100 ? static_cast<uint32_t>(nTimeLeft / 2) : 4 * think;
}

}  // namespace

void HandleLevel() {
    char word[INPUT_LINE_SIZE];
    char baseTime[INPUT_LINE_SIZE];
    int moves = 0;
    int increment = 0;
    int fields = std::sscanf(inputLine, INPUT_WORD " %d " INPUT_WORD " %d", word, &moves, baseTime, &increment);
    // A line without the increment means none; one without the move count changes nothing.
    if (fields >= 2) {
        nLevelMoves = moves;
        nFischerInc = fields >= 4 ? ClampToInt(int64_t{increment} * INCREMENT_SHARE) : 0;
    }
    LogPrintf("< Finished level, nFischerInc = %d, nLevelMoves = %d\n", nFischerInc, nLevelMoves);
}

void HandleTime() {
    int centiseconds = 0;
    std::sscanf(inputLine, "time %d", &centiseconds);
    int remaining = 0;
    if (centiseconds <= 0) {
        LogPrintf("Clock is negative = %d!\n", centiseconds);
    } else {
        remaining = ClampToInt(int64_t{centiseconds} * 10 - CLOCK_RESERVE_MS);
        if (remaining < 0) remaining = 0;
    }
    nTimeLeft = remaining;
    nThinkTime = BudgetForClock(remaining);
    nPollMask = PollMaskForBudget(nThinkTime);
    LogPrintf("< Finished time -- nThinkTime = %d, nGameMove = %d\n", nThinkTime, nGameMove);
}

int TimeLeftToThink() {
    if (nEngineMode == ENGINE_ANALYZING || nEngineMode == ENGINE_PONDERING) return 1;
    uint32_t elapsed = TickCount() - nPonderElapsed - nSearchStart;
    if (elapsed > static_cast<uint32_t>(int64_t{nTimeLeft} + nFischerInc) / 2) return 0;
    if (elapsed < static_cast<uint32_t>(nThinkTime)) return 1;
    const SearchThread& search = MainThread();
    if (search.rootFailedLow || search.rootFailedHigh) return 1;
    int current = search.iterationScore;
    int previous = search.previousScore;
    if (current == SCORE_NONE) return search.previousLine.count == 0 ? 1 : 0;
    if (current >= previous || current > 200) return 0;
    int drop = previous - current;
    if (drop <= 10) return 0;
    if (current >= 150 && drop <= 50) return 0;
    if (drop <= 25 && current > 50) return 0;
    return elapsed <= ExtendedLimit(drop, current) ? 1 : 0;
}
