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
[[maybe_unused]] bool MaterialFollowsSearch(const SearchThread& thread) {
    return SearchStopped(thread) || MaterialIsConsistent(searchPosition);
}

// The side, the history and the ply follow every step of the board. (The
// board checks a made or unmade move's key itself; a pass's needs the side.)
void EnterPly(SearchThread& thread, Move& record) {
    searchSide = OtherColour(searchSide);
    record.keyAfter = searchPosition.hashKey();
    thread.searchHistory[thread.searchHistoryCount++] = record;
    if (++thread.searchPly > thread.selDepth) thread.selDepth = thread.searchPly;
    assert(MaterialFollowsSearch(thread));
}

void LeavePly(SearchThread& thread) {
    searchSide = OtherColour(searchSide);
    --thread.searchHistoryCount;
    --thread.searchPly;
    assert(MaterialFollowsSearch(thread));
}

}  // namespace

void PlaySearchMove(SearchThread& thread, Move& move, uint32_t keyAfter) {
    MakeMove(move, searchPosition, keyAfter);
    EnterPly(thread, move);
}

void PlayNullMove(SearchThread& thread, Move& record) {
    MakeNullMove(record, searchPosition);
    EnterPly(thread, record);
    assert(PositionIsConsistent(searchPosition, searchSide));
}

void TakeBackSearchMove(SearchThread& thread, const Move& move) {
    if (move.flags & MOVE_NULL) UnmakeNullMove(move, searchPosition);
    else UnmakeMove(move, searchPosition);
    LeavePly(thread);
    assert((move.flags & MOVE_NULL) == 0 || PositionIsConsistent(searchPosition, searchSide));
}

void ExtendLine(PvLine& line, const Move& move, const PvLine& childLine) {
    line.moves[0] = move;
    std::memcpy(line.moves + 1, childLine.moves, sizeof(Move) * childLine.count);
    line.count = childLine.count + 1;
}
