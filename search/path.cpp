// Walking the search path: moves made and taken back, and the lines
// handed upward.
#include <cassert>
#include <cstring>

#include "board/consistency.h"
#include "board/makemove.h"
#include "search/node.h"

namespace {

// The material sums follow the search's position, unless a command stopping
// the search has changed the game position on the way (a take-back of the
// ponder move, say); the search then unwinds without reading them.
[[maybe_unused]] bool MaterialFollowsSearch() {
    return SearchStopped() || MaterialIsConsistent(searchPosition);
}

// The side, the history and the ply follow every step of the board.
void EnterPly(Move& record) {
    searchSide = OtherColour(searchSide);
    record.keyAfter = searchPosition.hashKey();
    searchHistory[searchHistoryCount++] = record;
    ++searchPly;
    assert(PositionIsConsistent(searchPosition, searchSide) && MaterialFollowsSearch());
}

void LeavePly() {
    searchSide = OtherColour(searchSide);
    --searchHistoryCount;
    --searchPly;
    assert(PositionIsConsistent(searchPosition, searchSide) && MaterialFollowsSearch());
}

}  // namespace

void PlaySearchMove(Move& move, uint32_t keyAfter) {
    MakeMove(move, searchPosition, keyAfter);
    EnterPly(move);
}

void PlayNullMove(Move& record) {
    MakeNullMove(record, searchPosition);
    EnterPly(record);
}

void TakeBackSearchMove(const Move& move) {
    if (move.flags & MOVE_NULL) UnmakeNullMove(move, searchPosition);
    else UnmakeMove(move, searchPosition);
    LeavePly();
}

void ExtendLine(PvLine& line, const Move& move, const PvLine& childLine) {
    line.moves[0] = move;
    std::memcpy(line.moves + 1, childLine.moves, sizeof(Move) * childLine.count);
    line.count = childLine.count + 1;
}
