// The generator and its quick legality pass against a plain, literal
// generator and legality test (every move played out on the board), compared
// list by list over whole move trees: same moves, order, flags and scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/legality.h"
#include "board/makemove.h"
#include "tests/board/board_setup.h"
#include "tests/case_names.h"

namespace {

// Builds the expected pseudo-legal list for one colour. Run scans the board and hands each piece
// to its own method, which appends through Add. The order of those calls is part of the expected
// result, because lists are compared index by index. The position is held by reference and must
// outlive the generator.
struct ReferenceGenerator {
    const Position& position;
    int colour;
    int capturesOnly;
    std::vector<Move> moves;  // uncapped

    void Add(int from, int to, int flags, int32_t score) {
        Move move{};
        move.from = static_cast<uint8_t>(from);
        move.to = static_cast<uint8_t>(to);
        move.flags = static_cast<uint16_t>(flags);
        move.score = score;
        moves.push_back(move);
    }

    bool Enemy(int square) const {
        // An empty cell has no colour bits, so it is ruled out before the colours are compared.
        int piece = position.cell[square];
        return piece != 0 && (piece & COLOUR_MASK) != colour;
    }

    void AddCapture(int from, int to, int moverType) {
        int captured = position.cell[to] & 7;
        int value = pieceValue[captured];
        // The comparison and the subtraction use type numbers, not piece values. For a captured
        // value of 100 and a mover numbered 3, the first formula adds 100 - 30 = 70 and the second
        // 1000 - 3 = 997. Equal types take the second.
        int32_t score = captured > moverType ? SCORE_CAPTURE + value - 10 * moverType
                                             : SCORE_CAPTURE + 10 * value - moverType;
        Add(from, to, MOVE_CAPTURE, score);
    }

    void Slide(int from, int type, int firstRay, int lastRay) {
        // Rays 1 to 4 are the rook's and 5 to 8 the bishop's; queen and king use all eight. In
        // captures-only mode empty squares are still walked over, so that a capture behind them is
        // found.
        for (int ray = firstRay; ray <= lastRay; ++ray) {
            int to = from;
            while (true) {
                to += kingDirections[ray];
                // Rows are 16 cells wide with 8 in use, so leaving the board sets bit 0x08 or
                // 0x80: h7 is 23, and 23 + 1 = 24 = 0x18. A negative square such as -1 has both
                // bits set.
                if (to & 0x88) break;
                if (position.cell[to] == 0) {
                    if (!capturesOnly) Add(from, to, 0, 0);
                    if (type == KING) break;
                    continue;
                }
                if (Enemy(to)) AddCapture(from, to, type);
                break;
            }
        }
    }

    void Knight(int from) {
        for (int index = 1; index <= 8; ++index) {
            int to = from + knightSteps[index];
            if (to & 0x88) continue;
            if (position.cell[to] == 0) {
                if (!capturesOnly) Add(from, to, 0, 0);
            } else if (Enemy(to)) {
                AddCapture(from, to, KNIGHT);
            }
        }
    }

    // Returns true when to is a promotion square (the four moves added).
    bool Promotion(int from, int to, int captureFlag, int32_t score) {
        if ((to >> 4) != (colour == WHITE ? 0 : 7)) return false;
        // The low bits hold the new piece's type, which ReferenceMark reads back with flags & 7.
        // All four moves share one score.
        for (int type = 1; type <= 4; ++type) Add(from, to, 0x40 | type | captureFlag, score);
        return true;
    }

    void Pawn(int from) {
        int forward = colour == WHITE ? -16 : 16;
        int to = from + forward;
        for (int step = 0; step < 2; ++step) {
            if ((to & 0x88) || position.cell[to] != 0) break;
            // Promotion is tried before capturesOnly is looked at, so a quiet promotion appears in
            // both modes, with score 0.
            if (!Promotion(from, to, 0, 0) && !capturesOnly) Add(from, to, 0, 0);
            // The second step is allowed just from the pawn's starting row, and is reached only if
            // the first square was empty: from e2, 100, it goes to 84 and then 68.
            if ((from >> 4) != (colour == WHITE ? 6 : 1)) break;
            to += forward;
        }
        int captureSteps[2] = {colour == WHITE ? -17 : 15, colour == WHITE ? -15 : 17};
        for (int step : captureSteps) {
            to = from + step;
            if ((to & 0x88) || !Enemy(to)) continue;
            // Unlike AddCapture, pawn captures always use ten times the value and subtract nothing
            // for the mover.
            int32_t score = SCORE_CAPTURE + 10 * pieceValue[position.cell[to] & 7];
            if (!Promotion(from, to, MOVE_CAPTURE, score)) Add(from, to, MOVE_CAPTURE, score);
        }
        int ep = position.epPawnSquare();
        if (ep == 255) return;
        // The stored square is the pawn's own, beside the capturer, while the move ends behind it.
        // A white pawn on d5 (51) next to a pawn on e5 (52) lands on 51 - 15 = 36, e6. Flag 0x08
        // later tells ReferenceMark to remove the pawn at 52.
        if (ep == from + 1 && Enemy(ep)) {
            Add(from, from + (colour == WHITE ? -15 : 17), 0x108, SCORE_CAPTURE + 1000);
        } else if (ep == from - 1 && Enemy(ep)) {
            Add(from, from + (colour == WHITE ? -17 : 15), 0x108, SCORE_CAPTURE + 1000);
        }
    }

    void Castling() {
        int king = position.kingSquare(colour);
        int enemy = colour ^ 0x30;
        int rights = position.castleRights();
        const uint8_t* cell = position.cell;
        // The king may not start in check or cross an attacked square. Its landing square is not
        // tested here; ReferenceMark marks the move illegal if that is attacked. The check state
        // is read from the position, so it must be current before Run.
        if ((rights & (colour == WHITE ? 1 : 4)) && cell[king + 1] == 0 && cell[king + 2] == 0 &&
            position.inCheck() == 0 && !IsSquareAttacked(position, king + 1, enemy)) {
            Add(king, king + 2, 0x20, 0);
        }
        // Three squares must be empty because the rook passes king - 3, but an attack on that
        // square does not matter.
        if ((rights & (colour == WHITE ? 2 : 8)) && cell[king - 1] == 0 && cell[king - 2] == 0 && cell[king - 3] == 0 &&
            position.inCheck() == 0 && !IsSquareAttacked(position, king - 1, enemy)) {
            Add(king, king - 2, 0x10, 0);
        }
    }

    void Run() {
        // Adding 9 and clearing bit 0x08 steps over the unused half of each row: 0 gives 1, 7
        // gives 16, and 119 gives 128, which ends the loop. The skipped cells include 8 and 9,
        // which hold the king squares and are not pieces.
        for (int square = 0; square < 120; square = (square + 9) & 0xF7) {
            int piece = position.cell[square];
            if (piece == 0 || (piece & COLOUR_MASK) != colour) continue;
            switch (piece & 7) {
                case KING: Slide(square, KING, 1, 8); break;
                case QUEEN: Slide(square, QUEEN, 1, 8); break;
                case ROOK: Slide(square, ROOK, 1, 4); break;
                case BISHOP: Slide(square, BISHOP, 5, 8); break;
                case KNIGHT: Knight(square); break;
                case PAWN: Pawn(square); break;
            }
        }
        if (!capturesOnly) Castling();
    }
};

// The king-attack walk of the legality pass, with the pawn entries of the
// attacking colour.
bool KingAttacked(const Position& position, int king, int attacker) {
    // Both step tables have eight entries from index 1, so one loop covers a knight jump and a ray
    // per index.
    for (int index = 1; index <= 8; ++index) {
        int square = king + knightSteps[index];
        if (!(square & 0x88) && position.cell[square] == (attacker | KNIGHT)) return true;
        int step = kingDirections[index];
        for (int distance = 1, target = king + step; !(target & 0x88); ++distance, target += step) {
            int piece = position.cell[target];
            if (piece == 0) continue;
            if ((piece & COLOUR_MASK) != attacker) break;
            int type = piece & 7;
            // A pawn captures forwards, so it must stand on the side it comes from: a black pawn,
            // capturing by +15 or +17, attacks from king - 15 or king - 17.
            bool pawnEntry = attacker == BLACK ? (index == 5 || index == 8) : (index == 6 || index == 7);
            if (type == QUEEN || (type == ROOK && index <= 4) || (type == BISHOP && index >= 5) ||
                (type == KING && distance == 1) || (type == PAWN && distance == 1 && pawnEntry)) {
                return true;
            }
            // An enemy piece that does not attack along this ray still blocks whatever stands
            // behind it.
            break;
        }
    }
    return false;
}

// Every move tried on the board, the castling rook moved too: illegal when
// the own king is attacked after it, a check when the enemy king is.
void ReferenceMark(Position& position, std::vector<Move>& moves, int colour) {
    int enemy = colour ^ 0x30;
    // Cells 8 and 9 store the white and black king squares, so kingCell ^ 1 is the other king's
    // cell.
    int kingCell = colour == WHITE ? 8 : 9;
    for (Move& move : moves) {
        uint8_t fromPiece = position.cell[move.from];
        uint8_t toPiece = position.cell[move.to];
        uint8_t savedKing = position.cell[kingCell];
        int enemyKing = position.cell[kingCell ^ 1];
        // The rook squares are used only when castling. For a king on e1 (116) the rook goes from
        // 119 to 117, or from 112 to 115.
        int rookFrom = move.flags & 0x20 ? move.from + 3 : move.from - 4;
        int rookTo = move.flags & 0x20 ? move.from + 1 : move.from - 1;
        bool castling = (move.flags & 0x30) != 0;
        position.cell[move.to] = fromPiece;
        position.cell[move.from] = 0;
        // The captured pawn is not on the destination square, so overwriting move.to does not
        // remove it.
        if (move.flags & 0x08) position.cell[position.epPawnSquare()] = 0;
        if (move.flags & 0x40) position.cell[move.to] = static_cast<uint8_t>(colour | (move.flags & 7));
        if (castling) {
            position.cell[rookTo] = position.cell[rookFrom];
            position.cell[rookFrom] = 0;
        }
        // The stored square must follow a king move before the attack test, which would otherwise
        // look from the square the king has left.
        if ((fromPiece & 7) == KING) position.cell[kingCell] = move.to;
        // An illegal move gets neither the check flag nor the check bonus, even if it attacks the
        // enemy king.
        if (KingAttacked(position, position.cell[kingCell], enemy)) {
            move.flags |= 0x200;
        } else if (KingAttacked(position, enemyKing, colour)) {
            move.flags |= 0x80;
            move.score += 0x100000;
        }
        // Every change is undone before the next move is tried. The flags added above do not
        // overlap the castling and en-passant bits that the undo depends on.
        if (castling) {
            position.cell[rookFrom] = position.cell[rookTo];
            position.cell[rookTo] = 0;
        }
        position.cell[move.from] = fromPiece;
        position.cell[move.to] = toPiece;
        position.cell[kingCell] = savedKing;
        if (move.flags & 0x08) position.cell[position.epPawnSquare()] = static_cast<uint8_t>(enemy | PAWN);
    }
}

bool SameGeneratedFields(const Move& left, const Move& right) {
    return left.from == right.from && left.to == right.to && left.flags == right.flags && left.score == right.score;
}

std::string Describe(const Position& position, int side, const Move& move, const char* what) {
    char text[MOVE_TEXT_SIZE];
    return std::string(what) + " at " + FenOf(position, side) + " move " + MoveToText(move, text, 0) +
           " flags " + std::to_string(move.flags) + " score " + std::to_string(move.score);
}

// Compares one position in one mode; returns the first difference, empty if none.
std::string CompareLists(Position& position, int side, int capturesOnly) {
    // Kept for the byte comparison at the end, which covers the off-board cells too.
    Position before = position;
    ReferenceGenerator reference{position, side, capturesOnly, {}};
    reference.Run();

    MoveList pseudo;
    GeneratePseudoLegalMoves(position, side, capturesOnly, pseudo);
    // The reference list has no cap, so its length is cut to what a MoveList can hold.
    size_t expectedCount = std::min<size_t>(reference.moves.size(), MAX_MOVES);
    if (pseudo.count != expectedCount) return "pseudo-legal count differs at " + FenOf(position, side);
    for (int index = 0; index < pseudo.count; ++index) {
        if (!SameGeneratedFields(pseudo.moves[index], reference.moves[index])) {
            return Describe(position, side, pseudo.moves[index], "pseudo-legal move differs");
        }
    }

    std::vector<Move> referenceMarked(reference.moves.begin(), reference.moves.begin() + pseudo.count);
    ReferenceMark(position, referenceMarked, side);
    // Starts at an impossible count, so a pass that never writes it is noticed.
    int legalCount = -1;
    MarkIllegalAndChecks(position, pseudo, &legalCount, side);
    std::vector<Move> referenceLegal;
    for (int index = 0; index < pseudo.count; ++index) {
        if (!SameGeneratedFields(pseudo.moves[index], referenceMarked[index])) {
            return Describe(position, side, pseudo.moves[index], "legality pass differs");
        }
        // Legal moves are collected in their original order, which GenerateMoves must keep when it
        // drops the illegal ones.
        if (!(referenceMarked[index].flags & MOVE_ILLEGAL)) referenceLegal.push_back(referenceMarked[index]);
    }
    if (legalCount != static_cast<int>(referenceLegal.size())) return "legal count differs at " + FenOf(position, side);

    MoveList legal;
    int count = GenerateMoves(position, side, capturesOnly, legal);
    if (count != legal.count || count != legalCount) return "GenerateMoves count differs at " + FenOf(position, side);
    for (int index = 0; index < count; ++index) {
        if (!SameGeneratedFields(legal.moves[index], referenceLegal[index])) {
            return Describe(position, side, legal.moves[index], "GenerateMoves differs");
        }
    }
    if (std::memcmp(&before, &position, sizeof before) != 0) {
        return "generation changed the board at " + FenOf(before, side);
    }
    return "";
}

// Compares both modes at this node, then recurses through the moves of the tested generator, whose
// list has just matched the reference. Leaves are compared as well, since the depth test comes
// after the comparison.
std::string CompareTree(Position& position, int side, int depth, int* positions) {
    ++*positions;
    for (int capturesOnly = 0; capturesOnly <= 1; ++capturesOnly) {
        std::string difference = CompareLists(position, side, capturesOnly);
        if (!difference.empty()) return difference;
    }
    if (depth == 0) return "";
    MoveList list;
    int count = GenerateMoves(position, side, 0, list);
    for (int index = 0; index < count; ++index) {
        MakeMove(list.moves[index], position);
        std::string difference = CompareTree(position, side ^ COLOUR_MASK, depth - 1, positions);
        // Unmade before the result is looked at, so the caller gets its board back even when a
        // difference was found.
        UnmakeMove(list.moves[index], position);
        if (!difference.empty()) return difference;
    }
    return "";
}

class GenerationAgainstReference : public ::testing::TestWithParam<WalkPosition> {};

TEST_P(GenerationAgainstReference, EveryListOfTheTreeIsIdentical) {
    Position position;
    LoadPosition(GetParam().fen, position);
    int positions = 0;
    EXPECT_EQ(CompareTree(position, nSideToMove, 3, &positions), "");
    // A count of 1 would mean the root had no legal move and the walk never went deeper.
    EXPECT_GT(positions, 1);
}

INSTANTIATE_TEST_SUITE_P(Walks, GenerationAgainstReference, ::testing::ValuesIn(WALK_POSITIONS),
                         NamedBy<&WalkPosition::name>());
INSTANTIATE_TEST_SUITE_P(IrregularWalks, GenerationAgainstReference, ::testing::ValuesIn(IRREGULAR_POSITIONS),
                         NamedBy<&WalkPosition::name>());

// More than 250 pseudo-legal moves: the first 250 in generation order stay.
TEST(GenerationAgainstReference, FullListKeepsTheFirstMovesInOrder) {
    Position position;
    LoadPosition("QQ1QQQ2/1Q4QQ/Q3Q3/Q1Q4Q/Q4Q1Q/3Q3Q/QQ4Q1/k1QQQ2K w - - 0 1", position);
    ReferenceGenerator reference{position, WHITE, 0, {}};
    reference.Run();
    // Without an overflowing list the cap would go untested and the comparison would still pass.
    ASSERT_GT(reference.moves.size(), static_cast<size_t>(MAX_MOVES));
    EXPECT_EQ(CompareLists(position, WHITE, 0), "");
    MoveList list;
    GeneratePseudoLegalMoves(position, WHITE, 0, list);
    EXPECT_EQ(list.count, MAX_MOVES);
}

}  // namespace
