/*
 * Turns the arguments of the time-control commands into numbers, passes them to the clock's
 * setters and logs the settings that result. "level" and "st" share ReadSeconds for their times.
 * "st" and "sd" return 0 before any setter runs, so the caller can refuse the command, while
 * "level" and "time" report nothing back.
 */
#include "xboard/clock_commands.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "driver/clock.h"
#include "driver/engine_state.h"
#include "driver/input.h"
#include "driver/settings.h"
#include "xboard/input.h"

namespace {

// Decimal seconds at the start of text, "S" or "M:S" ("12", "0.1",
// "0:10.5"); *end (unless null) is set after them. 0 when text starts with
// no number.
double ReadSeconds(const char* text, const char** end) {
    char* after = nullptr;
    double seconds = std::strtod(text, &after);
    // Without a digit after the colon the number ends before it. "1:30" gives 1 * 60 + 30 = 90.
    if (after != text && *after == ':' && std::isdigit(static_cast<unsigned char>(after[1]))) {
        char* secondsText = after + 1;
        seconds = seconds * 60 + std::strtod(secondsText, &after);
    }
    if (end != nullptr) *end = after;
    // strtod also accepts "inf" and "nan", and overflows to infinity; these become 0.
    return std::isfinite(seconds) ? seconds : 0;
}

}  // namespace

void HandleLevel() {
    char word[INPUT_WORD_SIZE];
    char baseTime[INPUT_WORD_SIZE];
    char increment[INPUT_WORD_SIZE];
    int moves = 0;
    // The base time is read only to reach the increment behind it: "level 40 5:00 0.1" fills four
    // fields.
    int fields = std::sscanf(inputLine, INPUT_WORD " %d " INPUT_WORD " " INPUT_WORD, word, &moves, baseTime, increment);
    // A line without the increment means none; one without the move count
    // changes nothing.
    if (fields >= 2) SetLevel(moves, fields >= 4 ? ReadSeconds(increment, nullptr) : 0);
    LogPrintf("< Finished level, nFischerInc = %d, nLevelMoves = %d\n", nFischerInc, nLevelMoves);
}

int HandleMoveTime() {
    const char* argument = CommandArgument();
    const char* end = nullptr;
    const double seconds = ReadSeconds(argument, &end);
    // The number must fill the whole argument, so "10x" is refused.
    if (end == argument || *end != 0 || !(seconds >= 0)) return 0;
    SetSecondsPerMove(seconds);
    LogPrintf("< Finished st, nThinkTime = %d\n", nThinkTime);
    return 1;
}

int HandleDepthLimit() {
    int depth = 0;
    if (!ParseInteger(CommandArgument(), &depth) || depth < 1) return 0;
    SetDepthLimit(depth);
    LogPrintf("< Finished sd, nDepthLimit = %d\n", searchLimits.depth);
    return 1;
}

void HandleTime() {
    int centiseconds = 0;
    // The unit is a hundredth of a second: "time 6000" is one minute.
    std::sscanf(inputLine, "time %d", &centiseconds);
    SetTimeLeft(centiseconds);
    LogPrintf("< Finished time -- nThinkTime = %d, nGameMove = %d\n", nThinkTime, nGameMove);
}
