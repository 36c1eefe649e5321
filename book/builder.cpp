// The book builder: opening lines to record trees, the playable-move rule,
// and key tables that give the built-in start key.
#include "book/builder.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "book/board.h"
#include "book/files.h"
#include "book/probe.h"

namespace {

// WhiteFirstMoves takes the first move of each word without a check, so each must be playable from
// the start position.
constexpr char WHITE_FIRST_MOVES[] = "e2e4 d2d4 c2c4 g1f3";
// Only the last move of a line is refused; the moves before it just lead to the position, which
// other move orders can reach too.
constexpr const char* REFUSED_LINES[] = {"e2e4 e7e5 f2f4"};
constexpr uint64_t BOOK_KEY_SEED = 0x42656C76616E6521ULL;
// 10 * 4 + 1: file e is 4 and the rank is 1.
constexpr int E1_CELL = 41;

// Six bits for each square keep ids distinct: e2e4 is 12 << 6 | 28 = 796.
int MoveId(BookMove move) { return move.from << 6 | move.to; }

bool IsWhitePiece(int code) { return code >= BOOK_WHITE_PAWN && code <= BOOK_WHITE_KING; }
bool IsBlackPiece(int code) { return code >= BOOK_BLACK_PAWN && code <= BOOK_BLACK_KING; }
// Empty and border cells belong to neither side, so a move from an empty square fails this test
// for both.
bool IsPieceOfSide(int code, int whiteToMove) { return whiteToMove ? IsWhitePiece(code) : IsBlackPiece(code); }

bool IsResult(const std::string& word) { return word == "*" || word == "1-0" || word == "0-1" || word == "1/2-1/2"; }

// Gives a 6-bit square, not a board cell: "e2" is 8 * 1 + 4 = 12. The result is -1 outside a1 to
// h8.
int SquareFromText(const char* text) {
    if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return -1;
    return 8 * (text[1] - '1') + (text[0] - 'a');
}

// "e2e4", or "e7e8q" with a promotion letter (either case).
bool ParseMoveWord(const std::string& word, BookMove& move, bool& promotion) {
    if (word.size() != 4 && word.size() != 5) return false;
    int from = SquareFromText(word.c_str());
    int to = SquareFromText(word.c_str() + 2);
    if (from < 0 || to < 0 || from == to) return false;
    promotion = word.size() == 5;
    // The letter is only checked. BookMove has no room for it, so the caller learns just that one
    // was there.
    if (promotion && std::string("qrbnQRBN").find(word[4]) == std::string::npos) return false;
    move = {static_cast<uint8_t>(from), static_cast<uint8_t>(to)};
    return true;
}

// Takes a 6-bit square, where to / 8 is the rank counted from 0; a cell number would give wrong
// ranks.
bool ReachesLastRank(int code, int to) {
    return (code == BOOK_WHITE_PAWN && to / 8 == 7) || (code == BOOK_BLACK_PAWN && to / 8 == 0);
}

// The pieces on the board and the side to move.
std::string PositionText(int ply) {
    // Castling rights and en passant are left out, so lines that transpose into the same placement
    // share one entry. The text is 65 raw bytes, and the last one is 0 when White is to move.
    std::string text;
    for (int square = 0; square < 64; ++square) text.push_back(static_cast<char>(bookBoard[BookCell(square)]));
    text.push_back(static_cast<char>(ply % 2));
    return text;
}

// Converts 6-bit squares to cells, so e2e4 goes from 12 and 28 to cells 42 and 44. MakeBookMove
// does not check the move; ReadOpeningLine does its tests first.
void PlayLineMove(BookMove move) { MakeBookMove(BookCell(move.from), BookCell(move.to)); }

// Drops the error, so it suits the fixed texts above only. It also resets the shared book board
// and leaves it after the line's last move.
OpeningLine LineFromText(const char* text) {
    OpeningLine line;
    std::string error;
    ReadOpeningLine(text, line, error);
    return line;
}

// The lines' positions, and how often each move is played in each.
struct LineAnalysis {
    // The place in this vector is the position's number, which also indexes moveLines and lines.
    std::vector<std::string> positionTexts;
    std::vector<std::unordered_map<int, int>> moveLines;  // by position: move id -> lines
    std::vector<int> lines;                               // by position: lines that go on
    std::vector<std::vector<int>> positions;              // by line and move: the position before it
    std::vector<std::vector<uint8_t>> playable;
};

int PositionIndex(LineAnalysis& analysis, std::unordered_map<std::string, int>& indexes, const std::string& text) {
    // A known text keeps its number. A new one gets the current size, so the three vectors must
    // grow together below to keep that number valid.
    auto [entry, added] = indexes.try_emplace(text, static_cast<int>(analysis.positionTexts.size()));
    if (added) {
        analysis.positionTexts.push_back(text);
        analysis.moveLines.emplace_back();
        analysis.lines.push_back(0);
    }
    return entry->second;
}

// Replays each line on the shared board and records the position before each move. The position
// after a line's last move is not recorded, so each recorded position has at least one move.
void CountLines(LineAnalysis& analysis, const std::vector<OpeningLine>& lines) {
    std::unordered_map<std::string, int> indexes;
    for (const OpeningLine& line : lines) {
        std::vector<int>& positions = analysis.positions.emplace_back();
        SetBookStartPosition();
        for (size_t ply = 0; ply < line.size(); ++ply) {
            int position = PositionIndex(analysis, indexes, PositionText(static_cast<int>(ply)));
            positions.push_back(position);
            analysis.moveLines[position][MoveId(line[ply])] += 1;
            analysis.lines[position] += 1;
            PlayLineMove(line[ply]);
        }
    }
}

// Each refused move with the position it is played in.
std::set<std::pair<std::string, int>> RefusedMoves() {
    std::set<std::pair<std::string, int>> refused;
    for (const char* text : REFUSED_LINES) {
        OpeningLine line = LineFromText(text);
        SetBookStartPosition();
        // Stops one move early, leaving the board where the refused move would be played. For
        // three moves that is ply 2, White to move.
        for (size_t ply = 0; ply + 1 < line.size(); ++ply) PlayLineMove(line[ply]);
        refused.emplace(PositionText(static_cast<int>(line.size() - 1)), MoveId(line.back()));
    }
    return refused;
}

std::set<int> WhiteFirstMoves() {
    std::set<int> moves;
    std::istringstream words(WHITE_FIRST_MOVES);
    std::string word;
    while (words >> word) moves.insert(MoveId(LineFromText(word.c_str())[0]));
    return moves;
}

struct PlayableRule {
    std::string start;
    std::set<int> firstMoves;
    std::set<std::pair<std::string, int>> refused;
};

// A move played by count of the linesOn lines that go on from the position.
bool IsPlayable(const PlayableRule& rule, const std::string& position, int move, int count, int linesOn) {
    // The minimum and the refusals come first, so they bind in the start position too.
    if (count < BOOK_MIN_LINES || rule.refused.count({position, move}) != 0) return false;
    // In the start position the fixed list replaces the share test, so a listed move may fall
    // below the percentage.
    if (position == rule.start) return rule.firstMoves.count(move) != 0;
    // Multiplying instead of dividing avoids rounding. Three lines of 37 pass, as 300 >= 296, but
    // three of 38 fail, as 300 < 304.
    return 100 * count >= BOOK_MIN_SHARE_PERCENT * linesOn;
}

// Needs the finished totals of CountLines, since a later line can change the share of a move in an
// earlier one.
void MarkPlayable(LineAnalysis& analysis, const std::vector<OpeningLine>& lines) {
    SetBookStartPosition();
    // The order matters: PositionText reads the start position before the other two calls play
    // moves on the same board. Braces evaluate their items from left to right.
    const PlayableRule rule = {PositionText(0), WhiteFirstMoves(), RefusedMoves()};
    for (size_t index = 0; index < lines.size(); ++index) {
        std::vector<uint8_t>& marks = analysis.playable.emplace_back();
        for (size_t ply = 0; ply < lines[index].size(); ++ply) {
            int position = analysis.positions[index][ply];
            int move = MoveId(lines[index][ply]);
            marks.push_back(IsPlayable(rule, analysis.positionTexts[position], move,
                                       analysis.moveLines[position][move], analysis.lines[position]));
        }
    }
}

LineAnalysis AnalyseLines(const std::vector<OpeningLine>& lines) {
    LineAnalysis analysis;
    CountLines(analysis, lines);
    MarkPlayable(analysis, lines);
    return analysis;
}

// Children are indexes into BookTree::nodes rather than pointers, which would dangle when that
// vector grows.
struct TreeNode {
    BookMove move;
    uint8_t playable;
    int lines;
    std::vector<int> children;
};

// Node 0 is the start position.
struct BookTree {
    std::vector<TreeNode> nodes{TreeNode{}};
};

// The child of node reached by move, or -1.
int FindChild(const BookTree& tree, int node, BookMove move) {
    for (int child : tree.nodes[node].children) {
        if (tree.nodes[child].move == move) return child;
    }
    return -1;
}

// Adds the first length moves of a line, counting the lines through each node.
void AddLine(BookTree& tree, const OpeningLine& line, const std::vector<uint8_t>& playable, size_t length) {
    int node = 0;
    for (size_t ply = 0; ply < length; ++ply) {
        int next = FindChild(tree, node, line[ply]);
        if (next < 0) {
            // The index is taken before the node is appended, so it is the place the node will
            // get. The playable mark may come from whichever line arrives first: the same path
            // means the same position and move.
            next = static_cast<int>(tree.nodes.size());
            tree.nodes[node].children.push_back(next);
            tree.nodes.push_back(TreeNode{line[ply], playable[ply], 0, {}});
        }
        tree.nodes[next].lines += 1;
        node = next;
    }
}

// The lines through each move of a line that the tree holds whole.
std::vector<int> LinesThroughMoves(const BookTree& tree, const OpeningLine& line) {
    std::vector<int> counts;
    int node = 0;
    for (BookMove move : line) {
        // FindChild must not return -1 here, as the result is used as an index unchecked.
        // BuildBooks ensures this by adding every line in full first.
        node = FindChild(tree, node, move);
        counts.push_back(tree.nodes[node].lines);
    }
    return counts;
}

// Depth first, the most followed move first among siblings.
void WriteChildren(const BookTree& tree, int node, std::vector<uint8_t>& out) {
    // Sorts a copy, as the tree is const. The stable sort keeps equally followed moves in the
    // order they were added, so equal input gives equal bytes.
    std::vector<int> children = tree.nodes[node].children;
    std::stable_sort(children.begin(), children.end(),
                     [&tree](int a, int b) { return tree.nodes[a].lines > tree.nodes[b].lines; });
    for (size_t index = 0; index < children.size(); ++index) {
        const TreeNode& child = tree.nodes[children[index]];
        // A record is two bytes, a square in the low six bits of each with flags added. The
        // subtree follows its parent's record directly, and the leaf and last-sibling flags mark
        // where it ends. If A has child C and sibling B, the order is A, C, B.
        uint8_t from = child.move.from;
        if (index + 1 == children.size()) from |= RECORD_LAST_SIBLING;
        if (child.children.empty()) from |= RECORD_LEAF;
        out.push_back(from);
        out.push_back(static_cast<uint8_t>(child.move.to | (child.playable ? RECORD_PLAYABLE : 0)));
        WriteChildren(tree, children[index], out);
    }
}

std::vector<uint8_t> WriteTree(const BookTree& tree) {
    std::vector<uint8_t> out;
    WriteChildren(tree, 0, out);
    return out;
}

// Each line up to its first move that is unplayable or followed by fewer
// than minLines lines.
std::vector<size_t> MainLineLengths(const LineAnalysis& analysis, const std::vector<std::vector<int>>& linesThrough,
                                    int minLines) {
    std::vector<size_t> lengths;
    for (size_t index = 0; index < analysis.playable.size(); ++index) {
        size_t length = 0;
        // The length test must come first, as it guards both lookups. With minLines 2 and counts
        // 5, 3, 1, a fully playable line keeps two moves.
        while (length < analysis.playable[index].size() && analysis.playable[index][length] &&
               linesThrough[index][length] >= minLines) {
            ++length;
        }
        lengths.push_back(length);
    }
    return lengths;
}

// The positions where the kept moves offer a playable move.
std::vector<uint8_t> AnsweredPositions(const LineAnalysis& analysis, const std::vector<size_t>& lengths) {
    std::vector<uint8_t> answered(analysis.positionTexts.size(), 0);
    for (size_t index = 0; index < lengths.size(); ++index) {
        for (size_t ply = 0; ply < lengths[index]; ++ply) {
            // Marks by position, not by line, so a move kept in one line also answers for other
            // lines that transpose into that position.
            if (analysis.playable[index][ply]) answered[analysis.positions[index][ply]] = 1;
        }
    }
    return answered;
}

// Keeps each line up to its last playable move in an answered position, so
// that such a position offers all of its playable moves. Returns whether a
// line grew.
bool ExtendIntoAnsweredPositions(const LineAnalysis& analysis, std::vector<size_t>& lengths) {
    std::vector<uint8_t> answered = AnsweredPositions(analysis, lengths);
    bool grown = false;
    for (size_t index = 0; index < lengths.size(); ++index) {
        // Goes backwards, so the first hit is the longest extension. Moves between the old end and
        // the hit are kept as well, even unplayable ones, because the tree needs the path.
        for (size_t ply = analysis.playable[index].size(); ply > lengths[index]; --ply) {
            if (analysis.playable[index][ply - 1] && answered[analysis.positions[index][ply - 1]]) {
                lengths[index] = ply;
                grown = true;
                break;
            }
        }
    }
    return grown;
}

std::vector<uint8_t> WriteTournamentBook(const LineAnalysis& analysis, const std::vector<OpeningLine>& lines,
                                         const std::vector<std::vector<int>>& linesThrough, int minLines) {
    std::vector<size_t> lengths = MainLineLengths(analysis, linesThrough, minLines);
    // Longer lines can answer new positions, which may extend other lines, so passes repeat until
    // none grows. Lengths only rise and stop at the full line, so this ends.
    while (ExtendIntoAnsweredPositions(analysis, lengths)) {
    }
    // Counts in this tree cover only the kept parts of lines, so siblings may be ordered
    // differently than in the main book.
    BookTree tree;
    for (size_t index = 0; index < lines.size(); ++index) {
        AddLine(tree, lines[index], analysis.playable[index], lengths[index]);
    }
    return WriteTree(tree);
}

int CountPlayableMoves(const LineAnalysis& analysis, const std::vector<OpeningLine>& lines) {
    // The set counts a move once per position, however many lines or move orders reach it.
    std::set<std::pair<int, int>> moves;
    for (size_t index = 0; index < lines.size(); ++index) {
        for (size_t ply = 0; ply < lines[index].size(); ++ply) {
            if (analysis.playable[index][ply]) moves.emplace(analysis.positions[index][ply], MoveId(lines[index][ply]));
        }
    }
    return static_cast<int>(moves.size());
}

uint32_t NextKeyValue(uint64_t& state) {
    // The odd step takes state through all 64-bit values before it repeats. The mixing works on a
    // copy, so the sequence depends only on the starting state.
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

}  // namespace

int ReadOpeningLine(const std::string& text, OpeningLine& line, std::string& error) {
    line.clear();
    std::istringstream words(text);
    std::string word;
    // Returns before the board is touched when the text is blank or a tag.
    if (!(words >> word) || word[0] == '[') return 0;
    SetBookStartPosition();
    do {
        if (IsResult(word)) break;
        BookMove move;
        bool promotion = false;
        // Counts single moves, not pairs: Black's first reply is move 2 in messages.
        int moveNumber = static_cast<int>(line.size()) + 1;
        if (!ParseMoveWord(word, move, promotion)) {
            error = "move " + std::to_string(moveNumber) + ": not a move: " + word;
            // On failure, line still holds the moves read before the bad word.
            return -1;
        }
        int whiteToMove = line.size() % 2 == 0;
        int piece = bookBoard[BookCell(move.from)];
        // Tests only whose piece moves and that it does not land on its own side; whether the
        // piece can move that way is not tested.
        if (!IsPieceOfSide(piece, whiteToMove) || IsPieceOfSide(bookBoard[BookCell(move.to)], whiteToMove)) {
            error = "move " + std::to_string(moveNumber) + ": " + word + " does not fit the position";
            return -1;
        }
        // Must precede the promotion test: a pawn reaching the last rank ends the line quietly,
        // while a promotion letter on another move is an error. Words after the stop are not read.
        if (ReachesLastRank(piece, move.to) || line.size() == BOOK_LINE_MAX) break;
        if (promotion) {
            error = "move " + std::to_string(moveNumber) + ": " + word + " is no promotion";
            return -1;
        }
        line.push_back(move);
        PlayLineMove(move);
    } while (words >> word);
    return line.empty() ? 0 : 1;
}

std::vector<std::vector<uint8_t>> MarkPlayableMoves(const std::vector<OpeningLine>& lines) {
    return AnalyseLines(lines).playable;
}

BuiltBooks BuildBooks(const std::vector<OpeningLine>& lines) {
    LineAnalysis analysis = AnalyseLines(lines);
    BookTree tree;
    for (size_t index = 0; index < lines.size(); ++index) {
        AddLine(tree, lines[index], analysis.playable[index], lines[index].size());
    }
    // Counted by path in the full tree, unlike moveLines, which merges transpositions. The counts
    // stay the same while minLines rises.
    std::vector<std::vector<int>> linesThrough;
    for (const OpeningLine& line : lines) linesThrough.push_back(LinesThroughMoves(tree, line));

    BuiltBooks books;
    books.mainBook = WriteTree(tree);
    // Each move has at least one line through it, so 1 cuts nothing and only unplayable moves end
    // the main lines.
    books.tournamentMinLines = 1;
    books.tournamentBook = WriteTournamentBook(analysis, lines, linesThrough, books.tournamentMinLines);
    // Ends at the latest when minLines exceeds every count: all lengths are then 0, no position is
    // answered and the book is empty.
    while (books.tournamentBook.size() > TOURNAMENT_MAX_BYTES) {
        books.tournamentMinLines += 1;
        books.tournamentBook = WriteTournamentBook(analysis, lines, linesThrough, books.tournamentMinLines);
    }
    books.positions = static_cast<int>(analysis.positionTexts.size());
    books.playableMoves = CountPlayableMoves(analysis, lines);
    return books;
}

void GenerateBookKeyTables() {
    uint64_t state = BOOK_KEY_SEED;
    for (;;) {
        // One set serves both tables, so no value occurs twice even across them.
        std::set<uint32_t> values;
        for (auto& table : bookKeyTables) {
            for (uint32_t& value : table) {
                do value = NextKeyValue(state);
                while (!values.insert(value).second);
            }
        }
        // The white king on e1 takes the difference to the built-in key.
        SetBookStartPosition();
        BookKey key = ComputeBookKey();
        // Entry 7 * 80 + 41 = 601 of each table.
        uint32_t& k1 = bookKeyTables[0][BOOK_WHITE_KING * BOOK_CELLS + E1_CELL];
        uint32_t& k2 = bookKeyTables[1][BOOK_WHITE_KING * BOOK_CELLS + E1_CELL];
        // The old values must leave the set before the replacements are tested, as they will no
        // longer be in the tables.
        values.erase(k1);
        values.erase(k2);
        // The king's value enters the key exactly once, so changing it by a difference changes the
        // key by the same one. With key 5 and goal 3 the difference is 6, and 5 ^ 6 = 3.
        k1 ^= key.k1 ^ BOOK_START_KEY.k1;
        k2 ^= key.k2 ^ BOOK_START_KEY.k2;
        // If a new value is already taken, both tables are drawn again. state runs on from where
        // it was; restarting from the seed would repeat the same clash forever.
        if (values.insert(k1).second && values.insert(k2).second) return;
    }
}

std::vector<uint8_t> KeyTableBytes(const uint32_t* values) {
    std::vector<uint8_t> bytes;
    for (int index = 0; index < BOOK_KEY_VALUES; ++index) {
        // Shifting fixes the byte order whatever the machine's own: 0x01020304 becomes 04 03 02
        // 01. values must point to a whole table, which gives 4480 bytes.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(values[index] >> shift));
    }
    return bytes;
}
