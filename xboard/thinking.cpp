// Thinking lines and the kibitz of the final line.
#include "xboard/thinking.h"

#include <cinttypes>
#include <cstdio>

#include "board/movegen.h"
#include "driver/engine_state.h"
#include "driver/settings.h"
#include "driver/text_line.h"
#include "driver/syzygy_root.h"
#include "platform/platform.h"
#include "search/search.h"
#include "xboard/input.h"
#include "xboard/move_text.h"

namespace {

constexpr int THINKING_LINE_SIZE = 1024;
constexpr int MATE_KIBITZ_SCORE = 32511;

void KibitzThinking(const char* line, int score) {
    std::printf("tellics kibitz %s\n", line);
    if (score >= MATE_KIBITZ_SCORE) {
        // The division rounds down: a score 1 or 2 below MATE_SCORE gives 0, and no mate is
        // announced.
        int moves = (MATE_SCORE - 1 - score) / 2;
        if (moves > 0) std::printf("tellics kibitz Mate in %d", moves);
    }
}

}  // namespace

void PrintThinking(int score, int side, const char* annotation, int kibitzFlag) {
    PrintThinkingLine(score, side, annotation, kibitzFlag, MainThread().rootLine);
}

// The line is built in one buffer first, so that standard output, the kibitz and the log get the
// same text.
void PrintThinkingLine(int score, int side, const char* annotation, int kibitzFlag, const PvLine& rootLine) {
    score = ShownScore(score);
    // In analysis a score for Black changes sign, so 35 becomes -35; the move loop and the kibitz
    // below use the changed score.
    if (nEngineMode == ENGINE_ANALYZING && side == BLACK) score = -score;
    char line[THINKING_LINE_SIZE];
    int centiseconds = static_cast<int>((TickCount() - nSearchStart) / 10);
    int length = std::snprintf(line, sizeof line, "%2d %5d %6d %9" PRIu64 " ", nIterDepth, score, centiseconds,
                               SearchedNodes());
    char text[MOVE_TEXT_SIZE];
    if (nEngineMode == ENGINE_PONDERING) {
        AppendText(line, sizeof line, &length, "(%s) ", XboardMoveText(ponderMove, text, 0));
    }
    // A mate score cuts the line at the mate: with MATE_SCORE - 3, at most moves 0, 1 and 2 are
    // written.
    for (int i = 0; i < rootLine.count && i + score < MATE_SCORE; ++i) {
        AppendText(line, sizeof line, &length, "%s%s ", XboardMoveText(rootLine.moves[i], text, 0),
                   i == 0 ? annotation : "");
    }
    AppendText(line, sizeof line, &length, "\n");
    // bPost silences only this output; the kibitz and the log still get the line.
    if (bPost) std::printf("%s", line);
    if (kibitzFlag && (bComputerOpponent || kibitz)) KibitzThinking(line, score);
    LogPrintf("%s", line);
    std::fflush(stdout);
}

void ShowNewBest(int score, int side, const char* annotation) { PrintThinking(score, side, annotation, 0); }

// Each line is shown with the score at its own index, from searchSide, and is not kibitzed.
void ShowLines(const PvLine* lines, const int* scores, int count) {
    for (int i = 0; i < count; ++i) PrintThinkingLine(scores[i], searchSide, "", 0, lines[i]);
}
