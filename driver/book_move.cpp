// The book's answer as a legal move of the game.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "board/fen.h"
#include "board/movegen.h"
#include "book/book.h"
#include "driver/book_move.h"
#include "driver/engine_state.h"
#include "driver/options.h"

namespace {

// Two squares of two characters and the closing zero take 5 of these bytes.
constexpr int BOOK_TEXT_SIZE = 8;

char LowerCase(char letter) { return (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter + 32) : letter; }

}  // namespace

// Joins the two squares, e2 and e4 into "e2e4", and looks for a generated move with that text. On
// 0 *move is left untouched.
int MatchBookMove(Move* move) {
    char bookText[BOOK_TEXT_SIZE];
    std::snprintf(bookText, sizeof bookText, "%s%s", bookFrom, bookTo);
    for (char* c = bookText; *c != 0; ++c) *c = LowerCase(*c);

    MoveList list;
    int count = GenerateMoves(gamePosition, nSideToMove, 0, list);
    for (int index = 0; index < count; ++index) {
        char text[MOVE_TEXT_SIZE];
        MoveToText(list.moves[index], text, 0);
        // A promotion's letter finds the end of the book text: no match.
        if (strncasecmp(text, bookText, std::strlen(text)) != 0) continue;
        *move = list.moves[index];
        return 1;
    }
    return 0;
}

// The book knows standard chess only.
bool BookAllowed() { return ownBook && nGameMove < BOOK_PLY_LIMIT && !IsChess960(gamePosition); }

bool BookHasMove() {
    // Cleared before the permission test, so a refused probe does not leave an earlier answer's
    // square behind.
    bookFrom[0] = 0;
    if (!BookAllowed()) return false;
    // BookProbe takes its position from this text, so it must be written first.
    WriteFen(gamePosition, bookPositionText);
    BookProbe();
    return bookFrom[0] != 0;
}

// Does not ask BookAllowed; that choice stays with the caller. *move is set only on 1.
int ProbeBookMove(Move* move) {
    WriteFen(gamePosition, bookPositionText);
    bookFrom[0] = 0;
    BookProbe();
    return bookFrom[0] != 0 && MatchBookMove(move);
}
