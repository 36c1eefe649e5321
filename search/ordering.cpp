#include "search/ordering.h"

#include <cstring>
#include <utility>

#include "search/search.h"  // previousLine
#include "search/types.h"

int32_t historyTable[128][128];
KillerSlot killerMoves[KILLER_PLIES][2];
int followPv;

namespace {

bool SameMove(const Move& a, const Move& b) {
    return a.from == b.from && a.to == b.to && a.flags == b.flags;
}

bool IsHashMove(const Move& move, const HashEntry& entry) {
    return move.from == entry.moveFrom && move.to == entry.moveTo && move.flags == entry.moveFlags;
}

// The first move in list order that is the previous line's move at this ply
// (while following it) or the table move gets its bonus; followPv survives
// only when one did.
void GiveExpectedMoveBonus(MoveList& list, int count, int ply, const HashEntry* entry) {
    int found = 0;
    for (int i = 0; i < count && !found; ++i) {
        Move& move = list.moves[i];
        if (followPv && SameMove(move, previousLine.moves[ply])) {
            move.score += ORDER_PV_BONUS;
            found = 1;
        } else if (entry != nullptr && IsHashMove(move, *entry)) {
            move.score += ORDER_HASH_BONUS;
            found = 1;
        }
    }
    if (followPv) followPv = found;
}

void AddHistoryAndKillers(MoveList& list, int count, int ply) {
    const KillerSlot* killers = killerMoves[ply];
    for (int i = 0; i < count; ++i) {
        Move& move = list.moves[i];
        move.score += historyTable[move.from][move.to];
        if (move.score > ORDER_KILLER_1) continue;
        if (SameMove(move, killers[0].move)) move.score = ORDER_KILLER_1;
        if (SameMove(move, killers[1].move)) move.score = ORDER_KILLER_2;
    }
}

void HalveHistory() {
    for (auto& row : historyTable) {
        for (int32_t& counter : row) counter /= 2;
    }
}

}  // namespace

void OrderMoves(MoveList& list, int count, int ply, const HashEntry* entry, int fullWidth) {
    if (fullWidth) GiveExpectedMoveBonus(list, count, ply, entry);
    AddHistoryAndKillers(list, count, ply);
}

Move& PickNextMove(MoveList& list, int count, int index) {
    int best = index;
    for (int i = index + 1; i < count; ++i) {
        if (list.moves[i].score > list.moves[best].score) best = i;
    }
    std::swap(list.moves[index], list.moves[best]);
    return list.moves[index];
}

void UpdateHistory(const Move& move, int depth) {
    if (depth <= 1) return;
    int32_t& counter = historyTable[move.from][move.to];
    counter += depth * depth;
    if (counter > HISTORY_LIMIT) HalveHistory();
}

void UpdateKillers(const Move& move, int ply, int score) {
    KillerSlot* killers = killerMoves[ply];
    if (move == killers[0].move || move == killers[1].move) return;
    if (score > killers[0].score) {
        killers[1] = killers[0];
        killers[0] = {move, score};
    } else if (score > killers[1].score) {
        killers[1] = {move, score};
    }
}

void ClearHistory() { std::memset(historyTable, 0, sizeof historyTable); }

void ResetKillers(int keepMoves) {
    for (auto& plyKillers : killerMoves) {
        for (KillerSlot& slot : plyKillers) {
            if (!keepMoves) slot.move = Move{};
            slot.score = -INFINITE_SCORE;
        }
    }
}
