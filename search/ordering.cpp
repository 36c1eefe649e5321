/*
 * Turns what earlier searching learned into move scores, which PickNextMove reads to choose the
 * next move. OrderMoves lifts an expected move at full-width nodes, then applies history and
 * killers to the whole list. The search feeds those tables through UpdateHistory and UpdateKillers
 * when a quiet move does well.
 */
#include "search/ordering.h"

#include <cstring>

#include "search/types.h"

namespace {

// The first move in list order that is the previous line's move at this ply
// (while following it) or the table move gets its bonus; followPv survives
// only when one did.
void GiveExpectedMoveBonus(SearchThread& thread, MoveList& list, int count, int ply, const HashEntry* entry) {
    int found = 0;
    for (int i = 0; i < count && !found; ++i) {
        Move& move = list.moves[i];
        if (thread.followPv && SameMove(move, thread.previousLine.moves[ply])) {
            move.score += ORDER_PV_BONUS;
            found = 1;
        } else if (entry != nullptr && IsHashMove(move, *entry)) {
            move.score += ORDER_HASH_BONUS;
            found = 1;
        }
    }
    // Search skips PruneNode while this flag is set, so clearing it lets the nodes below be
    // pruned.
    if (thread.followPv) thread.followPv = found;
}

void AddHistoryAndKillers(const SearchThread& thread, MoveList& list, int count, int ply) {
    const KillerSlot* killers = thread.killerMoves[ply];
    for (int i = 0; i < count; ++i) {
        Move& move = list.moves[i];
        move.score += thread.historyTable[move.from][move.to];
        // A move already above the killer scores, such as one given the table bonus, must not be
        // lowered to them.
        if (move.score > ORDER_KILLER_1) continue;
        if (SameMove(move, killers[0].move)) move.score = ORDER_KILLER_1;
        if (SameMove(move, killers[1].move)) move.score = ORDER_KILLER_2;
    }
}

void HalveHistory(SearchThread& thread) {
    for (auto& row : thread.historyTable) {
        for (int32_t& counter : row) counter /= 2;
    }
}

}  // namespace

void OrderMoves(SearchThread& thread, MoveList& list, int count, int ply, const HashEntry* entry, int fullWidth) {
    if (fullWidth) GiveExpectedMoveBonus(thread, list, count, ply, entry);
    AddHistoryAndKillers(thread, list, count, ply);
}

void UpdateHistory(SearchThread& thread, const Move& move, int depth) {
    if (depth <= 1) return;
    int32_t& counter = thread.historyTable[move.from][move.to];
    counter += depth * depth;
    // From 1048570, depth 3 adds 9 and passes the limit of 1048575; halving leaves 524289 here and
    // keeps the counters' proportions.
    if (counter > HISTORY_LIMIT) HalveHistory(thread);
}

void UpdateKillers(SearchThread& thread, const Move& move, int ply, int score) {
    KillerSlot* killers = thread.killerMoves[ply];
    // A move already held keeps its old score, so one move cannot fill both slots.
    if (move == killers[0].move || move == killers[1].move) return;
    if (score > killers[0].score) {
        killers[1] = killers[0];
        killers[0] = {move, score};
    } else if (score > killers[1].score) {
        killers[1] = {move, score};
    }
}

void ClearHistory(SearchThread& thread) { std::memset(thread.historyTable, 0, sizeof thread.historyTable); }

void ResetKillers(SearchThread& thread, int keepMoves) {
    for (auto& plyKillers : thread.killerMoves) {
        for (KillerSlot& slot : plyKillers) {
            if (!keepMoves) slot.move = Move{};
            // Even when the moves are kept, the next killer with a higher score takes slot 0 and
            // pushes the old one to slot 1.
            slot.score = -INFINITE_SCORE;
        }
    }
}
