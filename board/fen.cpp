/*
 * Turns FEN text into a position and back, and tests whether a position meets basic conditions of
 * legal play. ParseFen clears the old state, fills the cells and then reads the other fields from
 * left to right; the castling and en passant fields are checked against the cells, so the
 * placement has to come first. The side to move and the material totals are globals outside
 * Position: parsing overwrites them, and WriteFen reports the global side. SetUpPosition adds the
 * hash key and the check flag, which ParseFen does not work out.
 */
#include "board/fen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/keys.h"

// Nonzero makes ParseFen read and derive castling by the Chess960 rules; WriteFen asks IsChess960
// about the position instead.
int chess960 = 0;

namespace {

// PlacePiece only adds to the global counts and totals, so they must be cleared together with the
// cells or the men of the previous position would still be counted.
void ClearPositionState(Position& position) {
    std::memset(&position, 0, sizeof position);
    std::memset(pieceTypeCounts, 0, sizeof pieceTypeCounts);
    twWhite = 0;
    twBlack = 0;
    pieceTotal = 0;
}

// The piece code is the colour combined with the letter's index in PIECE_LETTERS, so the order of
// that string must follow the piece types. Returns -1 for an unknown letter.
int PieceFromLetter(char letter) {
    char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
    const char* found = std::strchr(PIECE_LETTERS, upper);
    // strchr also finds the terminating zero of the string, so a zero character needs its own
    // test.
    if (upper == 0 || found == nullptr) return -1;
    int colour = (letter == upper) ? WHITE : BLACK;
    return colour | static_cast<int>(found - PIECE_LETTERS);
}

// Expects an empty cell: a piece already there would be overwritten but stay in the counts and
// totals.
void PlacePiece(Position& position, int piece, int square) {
    position.cell[square] = static_cast<uint8_t>(piece);
    if (ColourOf(piece) == WHITE) twWhite += pieceValue[TypeOf(piece)];
    else twBlack += pieceValue[TypeOf(piece)];
    pieceTypeCounts[PieceCountIndex(piece)] += 1;
    pieceTotal += 1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every rank written with single-digit runs fills exactly eight squares (a
// rank with a two-digit run is counted by the placement itself).
bool RanksFillTheBoard(const char* field) {
    int squares = 0;
    // Becomes false once a two-digit run appears in the rank, which lifts the eight-square test
    // for that rank alone.
    bool counted = true;
    for (const char* c = field;; ++c) {
        // The terminator closes a rank just as a slash does, so the last rank is tested too, and
        // an empty field fails with 0 squares.
        if (*c == '/' || *c == 0) {
            if (counted && squares != 8) return false;
            if (*c == 0) return true;
            squares = 0;
            counted = true;
        } else if (IsDigit(c[0]) && IsDigit(c[1])) {
            counted = false;
            ++c;
        } else {
            // A letter fills one square: 3p4 gives 3 + 1 + 4 = 8 and passes, while a lone 9 fails.
            squares += IsDigit(*c) ? *c - '0' : 1;
        }
    }
}

// Fills the cells from a8, row 0 being rank 8. On -1 the pieces placed before the bad character
// stay on the board and in the counts.
int ParsePlacement(const char* field, Position& position) {
    if (!RanksFillTheBoard(field)) return -1;
    int row = 0;
    int file = 0;
    for (const char* c = field; *c != 0; ++c) {
        if (IsDigit(c[0]) && IsDigit(c[1])) {
            int run = (c[0] - '0') * 10 + (c[1] - '0');
            // A two-digit run covers whole ranks, and the slash after it accounts for one of them.
            // With 32 read at row 2, the row becomes 2 + 32 / 8 - 1 = 5, and the slash moves on to
            // row 6, four ranks further down.
            row += run / 8 - 1;
            ++c;
        } else if (IsDigit(*c)) {
            file += *c - '0';
        } else if (*c == '/') {
            row += 1;
            file = 0;
        } else {
            // A negative row can only come from a two-digit run below 8.
            if (row < 0 || row >= 8 || file >= 8) return -1;
            int piece = PieceFromLetter(*c);
            if (piece < 0) return -1;
            PlacePiece(position, piece, 16 * row + file);
            file += 1;
        }
    }
    return 0;
}

bool Holds(const Position& position, int square, int piece) { return position.cell[square] == piece; }

// The standard rights that the placement allows: the king on its e-file home square and a rook in
// the corner. They serve as the default without a castling field and as the limit on what
// ParseCastling accepts.
int DerivedCastleRights(const Position& position) {
    int rights = 0;
    if (Holds(position, SQUARE_E1, WHITE | KING)) {
        if (Holds(position, SQUARE_A1, WHITE | ROOK)) rights |= CASTLE_WHITE_QUEEN;
        if (Holds(position, SQUARE_H1, WHITE | ROOK)) rights |= CASTLE_WHITE_KING;
    }
    if (Holds(position, SQUARE_E8, BLACK | KING)) {
        if (Holds(position, SQUARE_A8, BLACK | ROOK)) rights |= CASTLE_BLACK_QUEEN;
        if (Holds(position, SQUARE_H8, BLACK | ROOK)) rights |= CASTLE_BLACK_KING;
    }
    return rights;
}

// With two kings of one colour the later in the scan is kept. With none the king square stays 0,
// which is a8, so code that relies on it has to look at the cell as well.
void FindKings(Position& position) {
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        int piece = position.cell[square];
        if (piece != 0 && TypeOf(piece) == KING) position.kingSquare(ColourOf(piece)) = static_cast<uint8_t>(square);
    }
}

// Replaces the derived rights by those named, which may be fewer but never more. The order of the
// letters is free, a repeated letter changes nothing, and a '-' alone leaves no rights.
int ParseCastling(const char* field, Position& position, int derived) {
    int rights = 0;
    for (const char* c = field; *c != 0 && *c != '-'; ++c) {
        const char* found = std::strchr("KQkq", *c);
        if (found == nullptr) return -1;
        // The index in KQkq is the bit number, so the CASTLE_ constants must keep that order: k
        // has index 2 and gives 1 << 2 = 4.
        int bit = 1 << (found - "KQkq");
        if ((derived & bit) == 0) return -1;
        rights |= bit;
    }
    position.castleRights() = static_cast<uint8_t>(rights);
    return 0;
}

// Chess960 castling fields: X-FEN names a rook by K or Q (the outermost
// rook on that side of the king), or by its file where that is ambiguous;
// Shredder-FEN by its file alone. Upper case is White's.

constexpr int BackRow(int colour) { return colour == WHITE ? 7 : 0; }

constexpr int CastleRight(int colour, bool kingSide) {
    if (colour == WHITE) return kingSide ? CASTLE_WHITE_KING : CASTLE_WHITE_QUEEN;
    return kingSide ? CASTLE_BLACK_KING : CASTLE_BLACK_QUEEN;
}

// The row of colour's king when it stands on its back rank, else -1.
int HomeRowOfKing(const Position& position, int colour) {
    const int king = position.kingSquare(colour);
    // The cell is tested because the king square is 0 for a side without a king.
    if (position.cell[king] != (colour | KING) || RowOf(king) != BackRow(colour)) return -1;
    return RowOf(king);
}

// The outermost rook of colour on one side of its king on the back rank;
// NO_SQUARE when there is none or the king is not on its back rank.
int OutermostRook(const Position& position, int colour, bool kingSide) {
    const int row = HomeRowOfKing(position, colour);
    if (row < 0) return NO_SQUARE;
    const int king = position.kingSquare(colour);
    const int step = kingSide ? -1 : 1;
    // Walks from the corner towards the king, so the first rook met is the outermost. With the
    // white king on e1 (116), the king side starts at 119 and ends before 116; rooks on f1 and h1
    // yield h1. A king in the corner itself ends the loop at once.
    for (int square = 16 * row + (kingSide ? 7 : 0); square != king; square += step) {
        if (position.cell[square] == (colour | ROOK)) return square;
    }
    return NO_SQUARE;
}

// The rook of colour on file of the back rank, beside its king there, or NO_SQUARE.
int RookOnFile(const Position& position, int colour, int file) {
    const int row = HomeRowOfKing(position, colour);
    if (row < 0 || position.cell[16 * row + file] != (colour | ROOK)) return NO_SQUARE;
    return 16 * row + file;
}

// The right to castle with the rook on square, on its side of the king; -1
// when there is no rook, or the right names another rook already.
int GrantCastling(Position& position, int colour, int rook) {
    if (rook == NO_SQUARE) return -1;
    // The rook shares the king's rank but not its square, so the files always differ and decide
    // the side.
    const int right = CastleRight(colour, FileOf(rook) > FileOf(position.kingSquare(colour)));
    // The right is tested before the rook square, as a square stored without its right means
    // nothing. Naming the same rook twice is accepted; with the king on e1 and rooks on f1 and h1,
    // HF is refused because both would claim the king side.
    if ((position.castleRights() & right) && position.castleRookSquare(right) != rook) return -1;
    position.castleRights() = static_cast<uint8_t>(position.castleRights() | right);
    position.castleRookSquare(right) = static_cast<uint8_t>(rook);
    return 0;
}

// Without a castling field, the rights that "KQkq" would give.
void DeriveChess960Castling(Position& position) {
    position.castlingNotation() = CASTLING_X_FEN;
    for (int colour : {WHITE, BLACK}) {
        for (bool kingSide : {true, false}) {
            const int rook = OutermostRook(position, colour, kingSide);
            // The result can be ignored: the rook exists, and each right is granted at most once
            // here.
            if (rook != NO_SQUARE) GrantCastling(position, colour, rook);
        }
    }
}

// Reads until the end of the field or a '-'; the notation is Shredder-FEN
// when every letter is a file, X-FEN otherwise.
int ParseChess960Castling(const char* field, Position& position) {
    // Drops the derived rights, so that the field alone decides. The rook squares derived with
    // them remain but have no effect while their right is missing.
    position.castleRights() = 0;
    bool sideLetters = false;
    bool fileLetters = false;
    for (const char* c = field; *c != 0 && *c != '-'; ++c) {
        // Anything but an upper-case letter counts as Black here; characters that name no side or
        // file are rejected below.
        const int colour = (*c >= 'A' && *c <= 'Z') ? WHITE : BLACK;
        const char letter = colour == WHITE ? static_cast<char>(*c + 32) : *c;
        int rook;
        if (letter == 'k' || letter == 'q') {
            rook = OutermostRook(position, colour, letter == 'k');
            sideLetters = true;
        } else if (letter >= 'a' && letter <= 'h') {
            rook = RookOnFile(position, colour, letter - 'a');
            fileLetters = true;
        } else {
            return -1;
        }
        // Also rejects a letter for which no rook was found, since NO_SQUARE gives -1.
        if (GrantCastling(position, colour, rook) != 0) return -1;
    }
    position.castlingNotation() = fileLetters && !sideLetters ? CASTLING_SHREDDER_FEN : CASTLING_X_FEN;
    return 0;
}

// Returns the new end of the text without terminating it, as does the Chess960 writer. WriteFen
// writes the '-' for no rights itself.
char* WriteStandardCastling(int rights, char* out) {
    for (int bit = 0; bit < 4; ++bit) {
        if (rights & (1 << bit)) *out++ = "KQkq"[bit];
    }
    return out;
}

char* WriteChess960Castling(const Position& position, char* out) {
    for (int right = CASTLE_WHITE_KING; right <= CASTLE_BLACK_QUEEN; right <<= 1) {
        if ((position.castleRights() & right) == 0) continue;
        // Relies on both of White's rights having lower bits than Black's.
        const int colour = right <= CASTLE_WHITE_QUEEN ? WHITE : BLACK;
        const bool kingSide = right == CastleRight(colour, true);
        const int rook = position.castleRookSquare(right);
        char letter = static_cast<char>('a' + FileOf(rook));
        // K or Q would be read back as the outermost rook, so an inner rook keeps its file letter:
        // with rooks on f1 and h1 and the right on f1, F is written.
        if (position.castlingNotation() == CASTLING_X_FEN && rook == OutermostRook(position, colour, kingSide)) {
            letter = kingSide ? 'k' : 'q';
        }
        *out++ = colour == WHITE ? static_cast<char>(letter - 32) : letter;
    }
    return out;
}

// The field names the square the pawn passed over, but the position stores the pawn's own square:
// e3 becomes 16 * 4 + 4 = 68, which is e4. A '-' changes nothing and relies on the NO_SQUARE that
// ParseFen has set beforehand.
int ParseEnPassant(const char* field, Position& position) {
    if (std::strcmp(field, "-") == 0) return 0;
    if (std::strlen(field) != 2 || field[0] < 'a' || field[0] > 'h') return -1;
    int file = field[0] - 'a';
    int pawnSquare;
    int pawn;
    if (field[1] == '3') {
        pawnSquare = 16 * 4 + file;  // rank 4
        pawn = WHITE | PAWN;
    } else if (field[1] == '6') {
        pawnSquare = 16 * 3 + file;  // rank 5
        pawn = BLACK | PAWN;
    } else {
        return -1;
    }
    if (!Holds(position, pawnSquare, pawn)) return -1;
    position.epPawnSquare() = static_cast<uint8_t>(pawnSquare);
    return 0;
}

}  // namespace

// Returns 0 on success and -1 at the first bad field, leaving the position and the globals partly
// filled. The fields after the placement may be missing from any point on, and their defaults then
// stand. fullMove may be null, and it is written only when the sixth field is present.
int ParseFen(const char* text, Position& position, int32_t* fullMove) {
    char work[FEN_BUFFER_SIZE];
    // strtok_r writes into the text it splits, so it works on a copy, cut to the buffer's size.
    std::snprintf(work, sizeof work, "%s", text);
    ClearPositionState(position);

    char* saved = nullptr;
    char* field = strtok_r(work, " ", &saved);
    // Text that is empty or all spaces has no first field; the empty string used instead is
    // refused by ParsePlacement.
    if (field == nullptr) field = work + std::strlen(work);
    if (ParsePlacement(field, position) != 0) return -1;

    // Must come before the Chess960 rights are derived, as the search for rooks starts from the
    // king squares.
    FindKings(position);
    const int derived = DerivedCastleRights(position);
    if (chess960) DeriveChess960Castling(position);
    else position.castleRights() = static_cast<uint8_t>(derived);
    position.epPawnSquare() = NO_SQUARE;
    position.inCheck() = 0;
    nSideToMove = WHITE;

    if ((field = strtok_r(nullptr, " ", &saved)) == nullptr) return 0;
    if (field[0] == 'w' || field[0] == 'W') nSideToMove = WHITE;
    else if (field[0] == 'b' || field[0] == 'B') nSideToMove = BLACK;
    else return -1;

    if ((field = strtok_r(nullptr, " ", &saved)) == nullptr) return 0;
    if ((chess960 ? ParseChess960Castling(field, position) : ParseCastling(field, position, derived)) != 0) return -1;

    if ((field = strtok_r(nullptr, " ", &saved)) == nullptr) return 0;
    if (ParseEnPassant(field, position) != 0) return -1;

    if ((field = strtok_r(nullptr, " ", &saved)) == nullptr) return 0;
    position.nFifty() = static_cast<uint8_t>(std::atoi(field));

    if ((field = strtok_r(nullptr, " ", &saved)) == nullptr) return 0;
    int32_t number = std::atoi(field);
    // Numbers below 1, including the 0 that atoi gives for text without a number, become 1.
    if (fullMove != nullptr) *fullMove = number < 1 ? 1 : number;
    return 0;
}

int SetUpPosition(const char* text, Position& position) {
    const int result = ParseFen(text, position, nullptr);
    // The key and the check flag need the finished cells and the side to move, so they follow the
    // parse. They are set after a failed parse too, for whatever was placed.
    position.setHashKey(ComputeKey(position, nSideToMove));
    position.inCheck() = static_cast<uint8_t>(IsInCheck(position, nSideToMove));
    return result;
}

namespace {

constexpr int MOST_PIECES = 16;
constexpr int MOST_PAWNS = 8;

// One side's men, by type, with its bishops by the colour of their squares.
struct SideMaterial {
    // All men of the side, its king and pawns included.
    int pieces;
    int types[PAWN + 1];
    int bishopsOnSquareColour[2];
};

// The pieces a side must have won by promotion: those beyond its first
// queen, two rooks, two knights and one bishop of each square colour.
int PromotedPieces(const SideMaterial& side) {
    auto beyond = [](int count, int first) { return count > first ? count - first : 0; };
    // Bishops are counted by square colour, so two on light squares mean one promotion even though
    // two bishops are a normal number.
    return beyond(side.types[QUEEN], 1) + beyond(side.types[ROOK], 2) + beyond(side.types[KNIGHT], 2) +
           beyond(side.bishopsOnSquareColour[0], 1) + beyond(side.bishopsOnSquareColour[1], 1);
}

// One king, at most 16 men and 8 pawns, and no more promoted pieces than
// pawns gone.
bool MaterialIsReachable(const SideMaterial& side) {
    // Each promotion uses up a pawn: three queens need two pawns gone, so they pass with six pawns
    // left and fail with seven.
    return side.types[KING] == 1 && side.pieces <= MOST_PIECES && side.types[PAWN] <= MOST_PAWNS &&
           PromotedPieces(side) <= MOST_PAWNS - side.types[PAWN];
}

}  // namespace

// The conditions are necessary ones, so 1 does not prove that a game leads to the position.
int IsReachablePosition(const Position& position, int sideToMove) {
    SideMaterial sides[2] = {};
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        int piece = position.cell[square];
        if (piece == 0) continue;
        SideMaterial& side = sides[ColourOf(piece) == WHITE ? 0 : 1];
        ++side.pieces;
        ++side.types[TypeOf(piece)];
        if (TypeOf(piece) == BISHOP) ++side.bishopsOnSquareColour[(RowOf(square) + FileOf(square)) & 1];
        bool backRank = RowOf(square) == 0 || RowOf(square) == 7;
        if (TypeOf(piece) == PAWN && backRank) return 0;
    }
    if (!MaterialIsReachable(sides[0]) || !MaterialIsReachable(sides[1])) return 0;
    // The side that has just moved may not have left its king attacked. The material test comes
    // first, so that both sides are known to have a king.
    return IsInCheck(position, OtherColour(sideToMove)) ? 0 : 1;
}

// Up to the en passant field the text takes at most 81 characters: 71 for the placement, 3 for the
// side, 4 for castling, a space and 2 for the square. Returns buffer, not the end of the text.
char* WriteFen(const Position& position, char* buffer) {
    char* out = buffer;
    for (int row = 0; row < 8; ++row) {
        int run = 0;
        for (int file = 0; file < 8; ++file) {
            int piece = position.cell[16 * row + file];
            if (piece == 0) {
                ++run;
                continue;
            }
            // The empty squares counted so far go before the piece; those left at the end of a
            // rank are written after the loop. A run never crosses a rank, so one digit is enough.
            if (run > 0) *out++ = static_cast<char>('0' + run);
            run = 0;
            char letter = PIECE_LETTERS[TypeOf(piece)];
            *out++ = ColourOf(piece) == BLACK ? static_cast<char>(letter + 32) : letter;
        }
        if (run > 0) *out++ = static_cast<char>('0' + run);
        if (row < 7) *out++ = '/';
    }
    *out++ = ' ';
    *out++ = nSideToMove == WHITE ? 'w' : 'b';
    *out++ = ' ';
    if (position.castleRights() == 0) *out++ = '-';
    else if (IsChess960(position)) out = WriteChess960Castling(position, out);
    else out = WriteStandardCastling(position.castleRights(), out);
    *out++ = ' ';
    int ep = position.epPawnSquare();
    if (ep == NO_SQUARE) {
        *out++ = '-';
    } else {
        // Reverses ParseEnPassant, taking the direction from the colour of the pawn on the stored
        // square: 68 holds a white pawn, 68 + 16 = 84 lies in row 5, and '8' - 5 gives e3.
        int behind = ColourOf(position.cell[ep]) == WHITE ? ep + 16 : ep - 16;
        *out++ = static_cast<char>('a' + FileOf(behind));
        *out++ = static_cast<char>('8' - RowOf(behind));
    }
    std::snprintf(out, 8, " 0 %d", 0);
    return buffer;
}
