// Every legal position of the real 3-piece tables agrees with the best of
// its successors, one ply further on: the stored distances and the indexing
// are consistent with the rules of chess, promotions into the other tables
// included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "fixtures.h"

namespace {

using namespace egtb;
using namespace tbtest;

// King and one white piece against king.
struct Placement {
    // Squares run from 0 to 63 as file + 8 * rank, so a pawn's step forward adds 8.
    int wk;
    uint8_t piece;  // PC_NONE once captured
    int square;
    int bk;
};

// Comparing files and ranks separately keeps the board edge intact: squares 7 and 8 are
// consecutive numbers but seven files apart, so not adjacent.
bool Adjacent(int a, int b) { return a != b && std::abs(a % 8 - b % 8) <= 1 && std::abs(a / 8 - b / 8) <= 1; }

bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

constexpr int rookDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int bishopDirections[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int knightJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};

// Squares a white piece reaches from its square; sliders stop at occupied
// squares (which are included as targets).
std::vector<int> PieceTargets(uint8_t piece, int from, int blockerA, int blockerB) {
    std::vector<int> targets;
    auto slide = [&](const int (*directions)[2]) {
        for (int d = 0; d < 4; ++d) {
            int file = from % 8 + directions[d][0], rank = from / 8 + directions[d][1];
            for (; OnBoard(file, rank); file += directions[d][0], rank += directions[d][1]) {
                // The square is added before the blocker test, so the list also serves as the
                // attacked squares. Callers that want moves must leave out the kings' squares
                // themselves.
                targets.push_back(file + 8 * rank);
                if (file + 8 * rank == blockerA || file + 8 * rank == blockerB) break;
            }
        }
    };
    if (piece == PC_QUEEN || piece == PC_ROOK) slide(rookDirections);
    if (piece == PC_QUEEN || piece == PC_BISHOP) slide(bishopDirections);
    if (piece == PC_KNIGHT) {
        for (const auto& jump : knightJumps) {
            if (OnBoard(from % 8 + jump[0], from / 8 + jump[1])) targets.push_back(from + jump[0] + 8 * jump[1]);
        }
    }
    // A pawn lists only its two capture squares, which is what check detection needs. Its pushes
    // are generated in ValueFromSuccessors.
    if (piece == PC_PAWN) {
        for (int side : {-1, 1}) {
            if (OnBoard(from % 8 + side, from / 8 + 1)) targets.push_back(from + 8 + side);
        }
    }
    return targets;
}

bool WhitePieceAttacks(const Placement& p, int target) {
    if (p.piece == PC_NONE) return false;
    for (int square : PieceTargets(p.piece, p.square, p.wk, p.bk)) {
        if (square == target) return true;
    }
    return false;
}

bool BlackInCheck(const Placement& p) { return WhitePieceAttacks(p, p.bk); }

// Looks up any placement, successor or not, for side 0 (white) or 1 (black). Both lists start with
// the king and end with PC_NONE and NO_SQUARE.
uint32_t SuccessorValue(const Placement& p, int sideToMove) {
    int32_t white[] = {p.wk, p.square, NO_SQUARE};
    uint8_t whitePieces[] = {PC_KING, p.piece, PC_NONE};
    int32_t black[] = {p.bk, NO_SQUARE};
    uint8_t blackPieces[] = {PC_KING, PC_NONE};
    // After a capture the square list has to end where the piece list does, leaving king against
    // king.
    if (p.piece == PC_NONE) white[1] = NO_SQUARE;
    uint32_t info, plies;
    const int found =
        egtbProbePosition(sideToMove, NO_SQUARE, white, black, whitePieces, blackPieces, PROBE_HARD, &info, &plies);
    EXPECT_EQ(found, 1);
    return PackResult(info, plies);
}

// The value the rules give, from the stored values of the successors.
PackedResult ValueFromSuccessors(const Placement& p, int sideToMove) {
    std::vector<PackedResult> successors;
    if (sideToMove == 0) {
        for (int to = 0; to < 64; ++to) {
            // The target cannot be the black king's square, because the kings were not adjacent
            // before the move.
            if (Adjacent(p.wk, to) && to != p.square && !Adjacent(to, p.bk)) {
                successors.push_back(SuccessorValue({to, p.piece, p.square, p.bk}, 1));
            }
        }
        if (p.piece == PC_PAWN) {
            std::vector<int> pushes = {p.square + 8};
            // The double step is for the second rank only, squares 8 to 15, and needs the square
            // passed over to be empty. Its destination is checked in the loop below.
            if (p.square < 16 && p.square + 8 != p.wk && p.square + 8 != p.bk) pushes.push_back(p.square + 16);
            for (int to : pushes) {
                if (to == p.wk || to == p.bk) continue;
                // Squares from 56 up are the last rank, where one push yields four successors,
                // each looked up in another table.
                if (to < 56) {
                    successors.push_back(SuccessorValue({p.wk, PC_PAWN, to, p.bk}, 1));
                    continue;
                }
                for (uint8_t promoted : {PC_QUEEN, PC_ROOK, PC_BISHOP, PC_KNIGHT}) {
                    successors.push_back(SuccessorValue({p.wk, promoted, to, p.bk}, 1));
                }
            }
        } else {
            for (int to : PieceTargets(p.piece, p.square, p.wk, p.bk)) {
                if (to != p.wk && to != p.bk) successors.push_back(SuccessorValue({p.wk, p.piece, to, p.bk}, 1));
            }
        }
    } else {
        for (int to = 0; to < 64; ++to) {
            if (!Adjacent(p.bk, to) || Adjacent(to, p.wk)) continue;
            Placement next = {p.wk, p.piece, p.square, to};
            if (to == p.square) next.piece = PC_NONE;  // unprotected: kings are not adjacent
            // The test uses the king's new square, so the one it left no longer blocks. With a
            // rook on a1, a king stepping from e1 to f1 is still attacked along the rank.
            if (!WhitePieceAttacks(next, to)) successors.push_back(SuccessorValue(next, 0));
        }
    }
    if (successors.empty()) {
        bool inCheck = sideToMove == 1 && BlackInCheck(p);
        // White is never in check from a lone king, so having no move is mate only for black in
        // check and otherwise stalemate.
        return inCheck ? PackResult(INFO_WHITE_MATES, 0) : PackResult(INFO_DRAW, 0);
    }
    // Stored distances count from the successor, so each is moved one ply on before choose picks
    // the better for the side to move.
    PackedResult best = oneMore(successors[0]);
    for (PackedResult value : successors) best = choose(sideToMove, oneMore(value), best);
    return best;
}

class Consistency : public ServiceTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(Consistency, EveryLegalPositionAgreesWithItsSuccessors) {
    Start(RealFolder(4), 4);
    uint8_t piece = GetParam();
    int mismatches = 0;
    int checked = 0;
    for (int wk = 0; wk < 64; ++wk) {
        for (int bk = 0; bk < 64; ++bk) {
            // Pawns are tried on squares 8 to 55 only, as they cannot stand on the first or last
            // rank.
            for (int square = piece == PC_PAWN ? 8 : 0; square < (piece == PC_PAWN ? 56 : 64); ++square) {
                Placement p = {wk, piece, square, bk};
                if (wk == bk || Adjacent(wk, bk) || square == wk || square == bk) continue;
                for (int side = 0; side < 2; ++side) {
                    PackedResult stored = SuccessorValue(p, side);
                    // With white to move, black may not already be in check. The table must mark
                    // such positions illegal, and they have no successors to compare.
                    if (side == 0 && BlackInCheck(p)) {
                        EXPECT_EQ(stored, PackResult(INFO_ILLEGAL, 0));
                        continue;
                    }
                    ++checked;
                    // The increment runs for each mismatch, but only the first five are printed,
                    // so a broken table does not flood the log.
                    if (stored != ValueFromSuccessors(p, side) && ++mismatches <= 5) {
                        ADD_FAILURE() << "wk " << wk << " piece " << square << " bk " << bk << " side " << side
                                      << " stored " << stored << " rules " << ValueFromSuccessors(p, side);
                    }
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Guards against a loop that skips nearly everything. For a piece other than a pawn there are
    // 3612 king placements * 62 squares * 2 sides = 447888 positions, less the illegal checks.
    EXPECT_GT(checked, 200000);
}

// The code indexes the same letter string to name each run, "qk" for the queen.
INSTANTIATE_TEST_SUITE_P(ThreePieces, Consistency, ::testing::Values(PC_QUEEN, PC_ROOK, PC_BISHOP, PC_KNIGHT, PC_PAWN),
                         [](const auto& testInfo) { return std::string(1, "-pnbrqk"[testInfo.param]) + "k"; });

}  // namespace
