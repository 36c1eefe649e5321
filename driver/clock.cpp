// Time control: the budget for a move and the search's time test.
#include "driver/clock.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "driver/engine_state.h"
#include "driver/input.h"
#include "driver/settings.h"
#include "platform/platform.h"
#include "search/search.h"

namespace {

constexpr int CLOCK_RESERVE_MS = 2000;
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

// Decimal seconds at the start of text, "S" or "M:S" ("12", "0.1",
// "0:10.5"); *end (unless null) is set after them. 0 when text starts with
// no number.
double ReadSeconds(const char* text, const char** end) {
    char* after = nullptr;
    double seconds = std::strtod(text, &after);
    if (after != text && *after == ':' && std::isdigit(static_cast<unsigned char>(after[1]))) {
        char* secondsText = after + 1;
        seconds = seconds * 60 + std::strtod(secondsText, &after);
    }
    if (end != nullptr) *end = after;
    return std::isfinite(seconds) ? seconds : 0;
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
    char increment[INPUT_LINE_SIZE];
    int moves = 0;
    int fields = std::sscanf(inputLine, INPUT_WORD " %d " INPUT_WORD " " INPUT_WORD, word, &moves, baseTime, increment);
    // A line without the increment means none; one without the move count
    // changes nothing. Otherwise the level replaces a time a move from "st".
    if (fields >= 2) {
        nLevelMoves = moves;
        nFischerInc = fields >= 4 ? ScaledSeconds(ReadSeconds(increment, nullptr), INCREMENT_SHARE) : 0;
        nMoveTime = 0;
    }
    LogPrintf("< Finished level, nFischerInc = %d, nLevelMoves = %d\n", nFischerInc, nLevelMoves);
}

int HandleMoveTime() {
    const char* argument = CommandArgument();
    const char* end = nullptr;
    const double seconds = ReadSeconds(argument, &end);
    if (end == argument || *end != 0 || !(seconds > 0)) return 0;
    const int limit = std::max(ScaledSeconds(seconds, MS_PER_SECOND), 1);
    nMoveTime = limit - std::min(limit / MOVE_TIME_RESERVE_SHARE, MOVE_TIME_RESERVE_MS);
    nThinkTime = nMoveTime;
    nPollMask = PollMaskForBudget(nMoveTime);
    LogPrintf("< Finished st, nThinkTime = %d\n", nThinkTime);
    return 1;
}

int HandleDepthLimit() {
    int depth = 0;
    if (!ParseInteger(CommandArgument(), &depth) || depth < 1) return 0;
    nDepthLimit = depth;
    LogPrintf("< Finished sd, nDepthLimit = %d\n", nDepthLimit);
    return 1;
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
    nThinkTime = nMoveTime > 0 ? nMoveTime : BudgetForClock(remaining);
    nPollMask = PollMaskForBudget(nThinkTime);
    LogPrintf("< Finished time -- nThinkTime = %d, nGameMove = %d\n", nThinkTime, nGameMove);
}

int TimeLeftToThink() {
    if (nEngineMode == ENGINE_ANALYZING || nEngineMode == ENGINE_PONDERING) return 1;
    uint32_t elapsed = TickCount() - nPonderElapsed - nSearchStart;
    // A time a move from "st" is a hard limit: no running on, whatever the clock says.
    if (nMoveTime > 0) return elapsed < static_cast<uint32_t>(nMoveTime) ? 1 : 0;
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
