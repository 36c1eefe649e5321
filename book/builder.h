// Building the book files from opening lines in coordinate notation, one
// game a line ("e2e4 e7e5 g1f3 ... *", as pgn-extract -Wuci writes them).
//
// The rule for the moves the engine may play (to byte 0x40 or more): a
// move is playable in a position (pieces and side to move, as the probe
// sees it) when
//   - at least BOOK_MIN_LINES lines play it there,
//   - in the start position it is one of 1. e4, 1. d4, 1. c4, 1. Nf3;
//     elsewhere at least BOOK_MIN_SHARE_PERCENT of the lines that go on
//     from the position play it,
//   - and it is not one of the refused moves (gambits that a collection of
//     named variations overrates: the King's Gambit, 1. e4 e5 2. f4).
// The main book holds every line; the tournament book holds each line up to
// its first move that is not playable, extended where needed so that every
// position it answers for offers all playable moves of that position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int BOOK_MIN_LINES = 3;
constexpr int BOOK_MIN_SHARE_PERCENT = 8;

struct BookMove {
    uint8_t from;  // 6-bit squares, a1 = 0 ... h8 = 63
    uint8_t to;

    bool operator==(const BookMove&) const = default;
};
using OpeningLine = std::vector<BookMove>;

// Reads one text line. Returns 1 with the moves of a game, 0 for a line
// without moves (blank, tags, result only) and -1 with a message for text
// that is not a game. A line stops before a promotion, which the book board
// cannot play, and after the longest line the probe can follow.
int ReadOpeningLine(const std::string& text, OpeningLine& line, std::string& error);

// For each move of each line, whether the rule lets the engine play it.
std::vector<std::vector<uint8_t>> MarkPlayableMoves(const std::vector<OpeningLine>& lines);

struct BuiltBooks {
    std::vector<uint8_t> tournamentBook;
    std::vector<uint8_t> mainBook;
    // Least number of lines through a move of the tournament book's main
    // lines, raised from 1 until the book fits its buffer.
    int tournamentMinLines;
    int positions;
    int playableMoves;  // distinct moves in distinct positions
};
BuiltBooks BuildBooks(const std::vector<OpeningLine>& lines);

// Fills bookKeyTables from a fixed seed, all values distinct, so that the
// start position's key is BOOK_START_KEY.
void GenerateBookKeyTables();
// A key table as its file holds it: 1120 little-endian 32-bit values.
std::vector<uint8_t> KeyTableBytes(const uint32_t* values);
