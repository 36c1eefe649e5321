// Time control: the budget for a move and the search's time test.
#include "driver/clock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "driver/engine_state.h"
#include "driver/settings.h"
#include "platform/platform.h"
#include "search/search.h"

SearchLimits searchLimits = {};
int clockSeen = 0;

namespace {

constexpr int START_THINK_TIME_MS = 1000;
constexpr int START_POLL_MASK = 8191;
constexpr int ANALYSIS_POLL_MASK = 0x7FFF;

// "st" until the next level: whether it holds, and its time a move in ms
// (0 when it gave less than a millisecond: each move then lasts as long as
// the clock that "time" gives, as with Cute Chess's "st 0" for 0.2 s).
bool timePerMove = false;
int timePerMoveMs = 0;

// The clock keeps a reserve for the move's way out and the controller's own
// delays: 2000 ms on a clock of ten seconds or more, as the budget was made
// for; on a shorter clock a fixed part and a fifth of the clock, so that a
// bullet clock is used and never overrun.
constexpr int CLOCK_RESERVE_MS = 2000;
constexpr int SHORT_CLOCK_RESERVE_MS = 50;
constexpr int SHORT_CLOCK_RESERVE_SHARE = 5;
constexpr uint64_t NODE_LIMIT_POLLS = 16;  // polls within a node limit at the least
constexpr int SMALLEST_POLL_MASK = 0x3F;
constexpr int INCREMENT_SHARE = 900;  // 90 % of the increment, in ms per second
constexpr int MS_PER_SECOND = 1000;
// "st": the search ends this much before the time a move is given, at most
// MOVE_TIME_RESERVE_MS and at most a sixteenth of it, so that the poll that
// finds the time spent and the move's way out stay inside the limit.
constexpr int MOVE_TIME_RESERVE_MS = 50;
constexpr int MOVE_TIME_RESERVE_SHARE = 16;

// Clock values come from the controller as any int; their products and sums
// are taken in 64 bits and brought back into the int range.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// seconds * factor, rounded, brought into the int range.
int ScaledSeconds(double seconds, int factor) {
    return static_cast<int>(std::llround(std::clamp<double>(seconds * factor, INT_MIN, INT_MAX)));
}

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

// movesToGo 0: the rest of the game.
int BudgetForClock(int remaining, int64_t movesToGo) {
    int divisor = remaining > 120000 ? 40 : 60;
    if (nFischerInc != 0) return ClampToInt(int64_t{remaining / divisor} + nFischerInc);
    if (movesToGo == 0) return remaining / divisor;
    return ClampToInt(remaining / movesToGo);
}

// The moves to the next time control of "level" (in 64 bits: "level" takes
// any int).
int64_t LevelMovesToGo() {
    if (nLevelMoves == 0) return 0;
    int movesPlayed = (nGameMove + 1) / 2;
    return int64_t{nLevelMoves} - movesPlayed % nLevelMoves;
}

int64_t ClockReserve(int64_t clockMs) {
    return std::min<int64_t>(CLOCK_RESERVE_MS, SHORT_CLOCK_RESERVE_MS + clockMs / SHORT_CLOCK_RESERVE_SHARE);
}

// The engine's clock (ms) less the reserve, never below 0.
int RemainingAfterReserve(int64_t clockMs) {
    return clockMs <= 0 ? 0 : ClampToInt(std::max<int64_t>(clockMs - ClockReserve(clockMs), 0));
}

// The budget of the coming move from the clock, never more than the clock
// holds; a time a move replaces it.
void SetBudget(int remaining, int64_t movesToGo) {
    clockSeen = 1;
    nTimeLeft = remaining;
    nThinkTime = searchLimits.moveTime > 0 ? searchLimits.moveTime
                                           : std::min(BudgetForClock(remaining, movesToGo), remaining);
    nPollMask = PollMaskForBudget(nThinkTime);
}

// The clock's hard limit: half of what is left with the increment, and never
// more than what is left (the increment comes only after the move).
uint32_t HardLimit() {
    const int64_t half = (int64_t{nTimeLeft} + nFischerInc) / 2;
    return static_cast<uint32_t>(std::clamp<int64_t>(half, 0, nTimeLeft));
}

bool NodeLimitReached() {
    return searchLimits.nodes > 0 && nIterDepth >= searchLimits.nodesFromDepth && SearchedNodes() >= searchLimits.nodes;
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

// A fixed time a move of limit ms ("st", "movetime"): the search ends a
// little before it.
void SetMoveTime(int limit) {
    searchLimits.moveTime = limit - std::min(limit / MOVE_TIME_RESERVE_SHARE, MOVE_TIME_RESERVE_MS);
    nThinkTime = searchLimits.moveTime;
    nPollMask = PollMaskForBudget(searchLimits.moveTime);
}

// A time a move of limit ms (0: none, the clock alone) beside a clock of
// clockMs: the move lasts no longer than either, and a millisecond at least.
void SetMoveTimeWithinClock(int64_t limit, int64_t clockMs) {
    const int64_t within = limit > 0 ? std::min(limit, clockMs) : clockMs;
    SetMoveTime(ClampToInt(std::max<int64_t>(within, 1)));
}

}  // namespace

void ResetClock() {
    nThinkTime = START_THINK_TIME_MS;
    nPollMask = START_POLL_MASK;
    nTimeLeft = 0;
    nFischerInc = 0;
    nLevelMoves = 0;
    clockSeen = 0;
    searchLimits = {};
    timePerMove = false;
}

void SetLevel(int moves, double incrementSeconds) {
    nLevelMoves = moves;
    nFischerInc = ScaledSeconds(incrementSeconds, INCREMENT_SHARE);
    searchLimits.moveTime = 0;
    timePerMove = false;
}

void SetSecondsPerMove(double seconds) {
    timePerMove = true;
    timePerMoveMs = ScaledSeconds(seconds, MS_PER_SECOND);
    if (timePerMoveMs > 0) SetMoveTime(timePerMoveMs);
}

void SetDepthLimit(int depth) { searchLimits.depth = depth; }

void ResetClockForNewGame() {
    nFischerInc = 0;
    SetDepthLimit(0);
}

void SetTimeLeft(int centiseconds) {
    if (centiseconds <= 0) LogPrintf("Clock is negative = %d!\n", centiseconds);
    const int64_t clockMs = int64_t{centiseconds} * 10;
    // Under "st" the clock is the move's own: the move ends within both.
    if (timePerMove) SetMoveTimeWithinClock(timePerMoveMs, clockMs);
    SetBudget(RemainingAfterReserve(clockMs), LevelMovesToGo());
}

void SetAnalysisClock() {
    nThinkTime = -1;
    nPollMask = ANALYSIS_POLL_MASK;
}

void SetNoPolls() { nPollMask = -1; }

void SetClockFromGo(const GoClock& clock) {
    nPollMask = ANALYSIS_POLL_MASK;
    searchLimits.moveTime = 0;
    if (clock.running) {
        nFischerInc = ClampToInt(int64_t{clock.incrementMs} * INCREMENT_SHARE / 1000);
        SetBudget(RemainingAfterReserve(clock.timeMs), clock.movesToGo);
    }
    // A time a move with a clock lasts no longer than the clock holds.
    if (clock.moveTimeMs > 0 && clock.running) SetMoveTimeWithinClock(clock.moveTimeMs, clock.timeMs);
    else if (clock.moveTimeMs > 0) SetMoveTime(clock.moveTimeMs);
    PollForLimits();
}

void PollForLimits() {
    if (searchLimits.nodes == 0) return;
    int mask = SMALLEST_POLL_MASK;
    while (mask < nPollMask && uint64_t(mask) * 2 + 1 < searchLimits.nodes / NODE_LIMIT_POLLS) mask = mask * 2 + 1;
    nPollMask = std::min(nPollMask, mask);
}

int TimeLeftToThink() {
    if (nEngineMode == ENGINE_ANALYZING || nEngineMode == ENGINE_PONDERING) return 1;
    uint32_t elapsed = TickCount() - nPonderElapsed - nSearchStart;
    if (NodeLimitReached()) return 0;
    // A time a move ("st", "movetime") is a hard limit: no running on, whatever the clock says.
    if (searchLimits.moveTime > 0) return elapsed < static_cast<uint32_t>(searchLimits.moveTime) ? 1 : 0;
    if (!searchLimits.clock) return 1;
    // Until a clock comes, the budget is nThinkTime and nothing else.
    if (clockSeen && elapsed > HardLimit()) return 0;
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
