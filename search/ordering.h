// Move ordering: bonuses for the expected moves, the history and killer
// tables, and picking the next move to try.
#pragma once

#include <cstdint>
#include <utility>

#include "board/position.h"
#include "search/hash.h"
#include "search/thread.h"

constexpr int32_t ORDER_PV_BONUS = 0x400000;
constexpr int32_t ORDER_HASH_BONUS = 0x300000;
constexpr int32_t ORDER_KILLER_1 = 0x200002;
constexpr int32_t ORDER_KILLER_2 = 0x200001;
constexpr int32_t HISTORY_LIMIT = 0xFFFFF;


// Adjusts the ordering scores of a node's legal moves in place. A full-width
// node also lifts the previous line's move or the table move (entry may be
// null) and narrows followPv; a quiescence node adds history and killers only.
void OrderMoves(SearchThread& thread, MoveList& list, int count, int ply, const HashEntry* entry, int fullWidth);
// Brings the best-scored move of entries index.. to index and returns it.
inline Move& PickNextMove(MoveList& list, int count, int index) {
    int best = index;
    for (int i = index + 1; i < count; ++i) {
        if (list.moves[i].score > list.moves[best].score) best = i;
    }
    std::swap(list.moves[index], list.moves[best]);
    return list.moves[index];
}
// A quiet move became best at remaining depth.
void UpdateHistory(SearchThread& thread, const Move& move, int depth);
// A quiet move failed high with score at ply.
void UpdateKillers(SearchThread& thread, const Move& move, int ply, int score);
void ClearHistory(SearchThread& thread);
void ResetKillers(SearchThread& thread, int keepMoves);
