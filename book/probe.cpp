// The probe: finds the position in the record trees by replaying their
// lines on the book board, and draws one of the moves found.
#include "book/probe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "book/board.h"
#include "book/book.h"
#include "book/files.h"
#include "platform/platform.h"

char bookPositionText[FEN_TEXT_SIZE];
char bookFrom[3];
char bookTo[3];
BookCandidate bookCandidates[BOOK_CANDIDATES_MAX];
int bookCandidateCount;

namespace {

constexpr int CANDIDATE_WEIGHTS[] = {8, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int WEIGHTED_CANDIDATES = sizeof CANDIDATE_WEIGHTS / sizeof CANDIDATE_WEIGHTS[0];
constexpr int RANDOM_MASK = 63;
constexpr int BOARD_SQUARES = 64;

struct BookTarget {
    BookKey key;
    int whiteToMove;
};

// Records come from the tournament book in memory (up to its end record)
// or from the main book file (up to its last whole record).
struct RecordSource {
    const uint8_t* bytes;
    int size;
    int offset;
    FILE* file;
};

using BookRecord = uint8_t[2];

int PieceCode(char letter) {
    for (int code = BOOK_FIRST_PIECE; code <= BOOK_LAST_PIECE; ++code) {
        if (BOOK_PIECE_LETTERS[code] == letter) return code;
    }
    return -1;
}

// FEN order: a8 = 0, b8 = 1, ... h1 = 63.
constexpr int FenSquareCell(int square) { return 10 * (square % 8) + 8 - square / 8; }

// Puts the placement of the FEN text on bookBoard; takes the side to move
// and the key. Returns -1 when the text is not a position.
int ReadBookPosition(const char* text, BookTarget& target) {
    ClearBookBoard();
    int square = 0;
    const char* c = text;
    for (; square < BOARD_SQUARES; ++c) {
        if (*c == '/') continue;
        if (*c >= '1' && *c <= '8') {
            square += *c - '0';
            continue;
        }
        int code = PieceCode(*c);
        if (code < 0) return -1;
        bookBoard[FenSquareCell(square)] = static_cast<uint8_t>(code);
        ++square;
    }
    if (square != BOARD_SQUARES || c[0] != ' ' || (c[1] != 'w' && c[1] != 'b')) return -1;
    target.key = ComputeBookKey();
    target.whiteToMove = c[1] == 'w';
    return 0;
}

int NextRecord(RecordSource& source, BookRecord record) {
    if (source.file != nullptr) return std::fread(record, 1, 2, source.file) == 2;
    if (source.offset + 2 > source.size) return 0;
    record[0] = source.bytes[source.offset];
    record[1] = source.bytes[source.offset + 1];
    source.offset += 2;
    return record[0] != BOOK_END_BYTE || record[1] != BOOK_END_BYTE;
}

void AddCandidate(int from, int to) {
    for (int index = 0; index < bookCandidateCount; ++index) {
        if (bookCandidates[index].from == from && bookCandidates[index].to == to) return;
    }
    if (bookCandidateCount == BOOK_CANDIDATES_MAX) return;
    bookCandidates[bookCandidateCount].from = static_cast<uint8_t>(from);
    bookCandidates[bookCandidateCount].to = static_cast<uint8_t>(to);
    ++bookCandidateCount;
}

// Move ply of a line, played from the target position.
void ExamineMove(const BookRecord record, int ply, const BookTarget& target) {
    if (record[1] < RECORD_PLAYABLE) return;
    if ((ply % 2 == 0) != (target.whiteToMove != 0)) return;
    AddCandidate(BookCell(record[0] & RECORD_SQUARE_MASK), BookCell(record[1] & RECORD_SQUARE_MASK));
}

void ReplayLine(const BookRecord line[], int length, const BookTarget& target) {
    SetBookStartPosition();
    for (int ply = 0; ply < length; ++ply) {
        if (bookKey == target.key) {
            ExamineMove(line[ply], ply, target);
            return;
        }
        MakeBookMove(BookCell(line[ply][0] & RECORD_SQUARE_MASK), BookCell(line[ply][1] & RECORD_SQUARE_MASK));
    }
}

// The walk's path from the root to the present record: its first
// BOOK_LINE_MAX records, which the replay plays, and the last-sibling bit of
// every record on it, which says where the next record joins the tree. A
// line longer than the replay's bound is thus skipped to its leaf, and the
// walk goes on with the next line.
struct BookPath {
    BookRecord line[BOOK_LINE_MAX];
    uint64_t lastSibling[BOOK_PATH_MAX / 64];
    int length;
};

bool IsLastSibling(const BookPath& path, int depth) { return (path.lastSibling[depth / 64] >> (depth % 64)) & 1; }

void Append(BookPath& path, const BookRecord record) {
    const int depth = path.length++;
    const uint64_t bit = uint64_t{1} << (depth % 64);
    if (record[0] & RECORD_LAST_SIBLING) path.lastSibling[depth / 64] |= bit;
    else path.lastSibling[depth / 64] &= ~bit;
    if (depth >= BOOK_LINE_MAX) return;
    path.line[depth][0] = record[0];
    path.line[depth][1] = record[1];
}

// After a leaf: the depth of the record that the next one replaces, the
// leaf itself, or else the nearest record that has a further sibling.
int NextRecordDepth(const BookPath& path) {
    int length = path.length;
    if (!IsLastSibling(path, length - 1)) return length - 1;
    while (length > 0 && IsLastSibling(path, length - 1)) --length;
    return length > 0 ? length - 1 : 0;
}

// A path deeper than BOOK_PATH_MAX records ends the walk of that source.
void WalkRecords(RecordSource& source, const BookTarget& target) {
    BookPath path;
    path.length = 0;
    BookRecord record;
    while (NextRecord(source, record)) {
        if (path.length == BOOK_PATH_MAX) return;
        Append(path, record);
        if ((record[0] & RECORD_LEAF) == 0) continue;
        ReplayLine(path.line, std::min(path.length, BOOK_LINE_MAX), target);
        path.length = NextRecordDepth(path);
    }
}

// The tournament book first; the main book when that found nothing.
void SearchBooks(FILE* mainBook, const BookTarget& target) {
    if (tournamentBook[0] != BOOK_END_BYTE) {
        RecordSource tournament = {tournamentBook, tournamentBookBytes + 2, 0, nullptr};
        WalkRecords(tournament, target);
    }
    if (bookCandidateCount > 0) return;
    RecordSource mainSource = {nullptr, 0, 0, mainBook};
    WalkRecords(mainSource, target);
}

void SetSquareName(char name[3], int cell) {
    name[0] = bookFileLetters[cell];
    name[1] = bookRankDigits[cell];
    name[2] = 0;
}

}  // namespace

int ChooseBookCandidate(int r, int count) {
    for (int index = 0;; index = (index + 1) % count) {
        if (index < WEIGHTED_CANDIDATES) r -= CANDIDATE_WEIGHTS[index];
        if (r <= 0) return index;
    }
}

void ProbeBookWithRandom(uint32_t random) {
    bookFrom[0] = 0;
    bookTo[0] = 0;
    bookCandidateCount = 0;
    if (!keyTablesLoaded) return;
    bookStatus = BOOK_STATUS_OK;
    FILE* mainBook = std::fopen(mainBookName, "rb");
    if (mainBook == nullptr) {
        bookStatus = BOOK_STATUS_NO_MAIN_BOOK;
        return;
    }
    BookTarget target;
    if (ReadBookPosition(bookPositionText, target) != 0) {
        bookStatus = BOOK_STATUS_BAD_POSITION;
    } else {
        SearchBooks(mainBook, target);
        if (bookCandidateCount > 0) {
            const BookCandidate& chosen = bookCandidates[ChooseBookCandidate(random & RANDOM_MASK, bookCandidateCount)];
            SetSquareName(bookFrom, chosen.from);
            SetSquareName(bookTo, chosen.to);
        }
    }
    std::fclose(mainBook);
}

uint32_t DrawBookRandom() {
    uint32_t first = ProcessMilliseconds();
    ProcessMilliseconds();
    uint32_t third = ProcessMilliseconds();
    std::srand(third);
    return static_cast<uint32_t>(std::rand()) + first;
}

void BookProbe() { ProbeBookWithRandom(DrawBookRandom()); }
