// The UCI dialect's output: info lines from what the search reports.
#include "uci/output.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "board/movegen.h"
#include "driver/engine_state.h"
#include "driver/settings.h"
#include "driver/syzygy_root.h"
#include "driver/text_line.h"
#include "platform/platform.h"
#include "search/search.h"
#include "tablebase/syzygy.h"
#include "uci/input.h"

namespace {

constexpr int UCI_OUTPUT_SIZE = 2048;
// UciRootMove sends nothing in the first second of a search, and then at most one line a second.
constexpr uint32_t CURRENT_MOVE_INTERVAL_MS = 1000;

uint32_t lastCurrentMoveTick = 0;

uint32_t SearchMilliseconds() { return TickCount() - nSearchStart; }

// The word comes with its leading blank because UciInfo prints it straight after the score; ""
// leaves an exact score bare.
const char* BoundOf(const char* annotation) {
    if (annotation[0] == '!') return " lowerbound";
    if (annotation[0] == '?') return " upperbound";
    return "";
}

}  // namespace

void UciSend(const char* format, ...) {
    char line[UCI_OUTPUT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    // A text too long for the buffer is cut, but the line feed is added at printing, so the front
    // end still gets a complete line.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    LogPrintf("< %s\n", line);
    std::printf("%s\n", line);
    // Standard output to a pipe is usually block buffered, so without the flush the front end
    // could wait for a line already written.
    std::fflush(stdout);
}

void InfoString(const char* format, ...) {
    char line[UCI_WORD_SIZE + 64];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // The finished text goes in as an argument, so a percent sign in it is not read as a format.
    UciSend("info string %s", line);
}

// Mate scores lie a number of plies from MATE_SCORE, and UCI wants moves. MATE_SCORE - 3 gives (3
// + 1) / 2, "mate 2"; -MATE_SCORE + 4 gives "mate -2". A score exactly at either bound still goes
// out as "cp".
void FormatUciScore(int score, char* text, int size) {
    if (score > MATE_BOUND) {
        std::snprintf(text, static_cast<size_t>(size), "mate %d", (MATE_SCORE - score + 1) / 2);
    } else if (score < -MATE_BOUND) {
        std::snprintf(text, static_cast<size_t>(size), "mate %d", -((MATE_SCORE + score) / 2));
    } else {
        std::snprintf(text, static_cast<size_t>(size), "cp %d", score);
    }
}

char* UciMoveText(const Move& move, char* text) {
    MoveToText(move, text, 0);
    for (char* c = text; *c != 0; ++c) {
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c + 32);
    }
    return text;
}

void UciInfo(const PvLine& line, int score, int multiPvIndex, const char* bound) {
    char text[UCI_OUTPUT_SIZE];
    int length = 0;
    const uint32_t ms = SearchMilliseconds();
    const uint64_t nodes = SearchedNodes();
    // A search under one millisecond old divides by 1 instead of 0; 50000 nodes in 20 ms give
    // 2500000.
    const uint64_t perSecond = nodes * 1000 / (ms > 0 ? ms : 1);
    char scoreText[32];
    FormatUciScore(ShownScore(score), scoreText, sizeof scoreText);
    AppendText(text, sizeof text, &length, "info depth %d seldepth %d", nIterDepth, MainThread().selDepth);
    if (multiPvIndex > 0) AppendText(text, sizeof text, &length, " multipv %d", multiPvIndex);
    AppendText(text, sizeof text, &length, " score %s%s nodes %" PRIu64 " nps %" PRIu64, scoreText, bound, nodes,
               perSecond);
    // Table hits are counted only where tables are open.
    if (SyzygyLargest() > 0) AppendText(text, sizeof text, &length, " tbhits %" PRIu64, SyzygyHits());
    // "pv" comes last because its moves run to the end of the line.
    AppendText(text, sizeof text, &length, " time %u pv", ms);
    for (int i = 0; i < line.count; ++i) {
        char move[MOVE_TEXT_SIZE];
        AppendText(text, sizeof text, &length, " %s", UciMoveText(line.moves[i], move));
    }
    UciSend("%s", text);
}

void UciNewBest(int score, const char* annotation) { UciInfo(MainThread().rootLine, score, 0, BoundOf(annotation)); }

void UciRootMove(const Move& move, int number) {
    const uint32_t now = TickCount();
    // Unsigned subtraction keeps the time since the last line right when the tick counter wraps.
    if (now - nSearchStart < CURRENT_MOVE_INTERVAL_MS || now - lastCurrentMoveTick < CURRENT_MOVE_INTERVAL_MS) return;
    lastCurrentMoveTick = now;
    char text[MOVE_TEXT_SIZE];
    UciSend("info currmove %s currmovenumber %d", UciMoveText(move, text), number);
}

void UciLines(const PvLine* lines, const int* scores, int count) {
    // The array counts from 0 and multipv from 1, so no line here gets the 0 that drops the field.
    for (int i = 0; i < count; ++i) UciInfo(lines[i], scores[i], i + 1, "");
}

void UciIterationDone(int score) {
    // With several lines nothing is sent here; numbered ones go through UciLines.
    if (MainThread().lineCount == 1) UciInfo(MainThread().rootLine, score, 0, "");
}
