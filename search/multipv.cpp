// The lines of a search that looks for several.
#include "search/multipv.h"

bool StartsALine(const Move& move, const LineSet& set, int count) {
    for (int i = 0; i < count; ++i) {
        if (SameMove(move, set.lines[i].moves[0])) return true;
    }
    return false;
}

void AddLine(LineSet& set, const PvLine& line, int score) {
    set.lines[set.count] = line;
    set.scores[set.count] = score;
    ++set.count;
}

void MergeLines(RootLines& lines, int wanted) {
    // Static: a set of MAX_LINES lines is too large for the stack.
    static LineSet merged;
    // Gathering in a copy leaves lines.last free to be rebuilt in sorted order below, and
    // lines.found unchanged.
    merged = lines.found;
    LineSet& lastLines = lines.last;
    for (int i = 0; merged.count < wanted && i < lastLines.count; ++i) {
        // The found lines went in first, so for a shared first move this iteration's line and
        // score win.
        if (StartsALine(lastLines.lines[i].moves[0], merged, merged.count)) continue;
        AddLine(merged, lastLines.lines[i], lastLines.scores[i]);
    }
    lastLines.count = 0;
    for (int i = 0; i < merged.count; ++i) {
        // Insertion sort: with 30 and 10 placed, a 20 stops at index 1 and the 10 shifts to 2. The
        // strict comparison leaves an equal score behind the earlier one.
        int at = lastLines.count;
        while (at > 0 && lastLines.scores[at - 1] < merged.scores[i]) --at;
        for (int j = lastLines.count; j > at; --j) {
            lastLines.lines[j] = lastLines.lines[j - 1];
            lastLines.scores[j] = lastLines.scores[j - 1];
        }
        lastLines.lines[at] = merged.lines[i];
        lastLines.scores[at] = merged.scores[i];
        ++lastLines.count;
    }
}
