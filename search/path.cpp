// Walking the search path: moves made and taken back, and the lines
// handed upward.
#include <cstring>

#include "board/makemove.h"
#include "search/search.h"

void PlaySearchMove(Move& move, uint32_t keyAfter) {
    MakeMove(move, searchPosition, keyAfter);
    searchSide = OtherColour(searchSide);
    move.keyAfter = searchPosition.hashKey();
    searchHistory[searchHistoryCount++] = move;
    ++searchPly;
}

void TakeBackSearchMove(const Move& move) {
    UnmakeMove(move, searchPosition);
    searchSide = OtherColour(searchSide);
    --searchHistoryCount;
    --searchPly;
}

void ExtendLine(PvLine& line, const Move& move, const PvLine& childLine) {
    line.moves[0] = move;
    std::memcpy(line.moves + 1, childLine.moves, sizeof(Move) * childLine.count);
    line.count = childLine.count + 1;
}
