#include "eval/evaluate.h"

#include <cstring>

#include "board/bitboards.h"
#include "eval/endgames.h"
#include "eval/tables.h"
#include "tablebase/egtb.h"

namespace {

// Lazy evaluation: margins beyond the window at which the material alone,
// and later everything but the king terms, ends the evaluation.
constexpr int32_t MATERIAL_LAZY_MARGIN = 950;
constexpr int32_t POSITIONAL_LAZY_MARGIN = 500;

constexpr int KNIGHT_MOBILITY = 3;
constexpr int BISHOP_MOBILITY = 4;
constexpr int ROOK_MOBILITY = 2;
constexpr int QUEEN_MOBILITY = 2;

constexpr int ROOK_OPEN_FILE = 30;
constexpr int ROOK_HALF_OPEN_FILE = 10;

constexpr int DOUBLED_PAWNS = 20;
constexpr int TRIPLED_PAWNS = 70;
constexpr int ISOLATED_PAWN = 5;
constexpr int UNSUPPORTED_PAWN = 5;
constexpr int PASSED_PAWN_PER_RANK = 15;
constexpr int PASSED_PAWN_ON_SEVENTH = 40;
constexpr int PROTECTED_PASSED_PAWN = 15;
constexpr int ROOK_BEHIND_PASSED_PAWN = 20;

constexpr int BISHOP_PAIR = 30;
constexpr int NO_PAWNS = 40;

constexpr int KING_PHASE_MATERIAL = 1000;
constexpr int KING_IN_CENTRE_UNCASTLED = 40;
constexpr int KING_ADVANCE_PER_RANK = 10;
constexpr int SHIELD_PAWN_MISSING = 20;
constexpr int SHIELD_F_PAWN_ON_THIRD = 8;
constexpr int SHIELD_C_PAWN_ON_THIRD = 10;
constexpr int LONE_KING_DISTANCE = 10;
constexpr int KPK_WIN = 500;

constexpr int FILE_A = 0;
constexpr int FILE_B = 1;
constexpr int FILE_C = 2;
constexpr int FILE_D = 3;
constexpr int FILE_F = 5;
constexpr int FILE_G = 6;
constexpr int FILE_H = 7;

constexpr int COLOURS[2] = {WHITE, BLACK};

constexpr int SideIndex(int colour) { return colour >> 5; }
constexpr int Sign(int colour) { return colour == WHITE ? 1 : -1; }
// Rows counted from the colour's promotion rank: 0 there, 7 on its back rank.
constexpr int RelativeRow(int square, int colour) { return colour == WHITE ? RowOf(square) : 7 - RowOf(square); }
constexpr int SquareAt(int file, int relativeRow, int colour) {
    return 16 * (colour == WHITE ? relativeRow : 7 - relativeRow) + file;
}

const uint8_t* Board() { return searchPosition.cell; }

int32_t SideView(int32_t score) { return searchSide == WHITE ? score : -score; }

int32_t Clamp(int32_t value, int32_t alpha, int32_t beta) {
    if (value < alpha) return alpha;
    if (value > beta) return beta;
    return value;
}

// The squares of each piece code (entries WHITE | type and BLACK | type;
// the others stay empty), of each side and of all pieces.
struct BoardSets {
    SquareSet pieces[BLACK + PAWN + 1];
    SquareSet side[2];  // White, Black
    SquareSet occupied;

    SquareSet Of(int sideIndex, int type) const { return pieces[(sideIndex == 0 ? WHITE : BLACK) | type]; }
};

// Masks of one side's pawn and knight rules, by side and square (Index64),
// in rows counted from that side's promotion rank (RelativeRow).
struct PawnMasks {
    SquareSet protector[2][64];  // the two squares diagonally behind
    SquareSet behind[2][64];    // own file, every row behind
    SquareSet outpostThreat[2][64];  // adjacent files, the two rows ahead
    int16_t outpostValue[2][64];  // knightOutpostTable entry where an outpost may stand, else 0
};

constexpr PawnMasks BuildPawnMasks() {
    PawnMasks masks{};
    for (int side = 0; side < 2; ++side) {
        const int colour = side == 0 ? WHITE : BLACK;
        for (int index = 0; index < 64; ++index) {
            const int square = 16 * (index >> 3) + (index & 7);
            const int file = FileOf(square);
            const int row = RelativeRow(square, colour);
            for (int target = 0; target < 64; ++target) {
                const int targetSquare = 16 * (target >> 3) + (target & 7);
                const int fileDistance =
                    FileOf(targetSquare) > file ? FileOf(targetSquare) - file : file - FileOf(targetSquare);
                const int targetRow = RelativeRow(targetSquare, colour);
                const SquareSet bit = SquareBit64(target);
                if (fileDistance == 1 && targetRow == row + 1) masks.protector[side][index] |= bit;
                if (fileDistance == 0 && targetRow > row) masks.behind[side][index] |= bit;
                if (fileDistance == 1 && (targetRow == row - 1 || targetRow == row - 2)) {
                    masks.outpostThreat[side][index] |= bit;
                }
            }
            // Files b to g, in the enemy's half.
            if (file >= 1 && file <= 6 && row <= 3) {
                masks.outpostValue[side][index] = knightOutpostTable[TableIndex(square, colour)];
            }
        }
    }
    return masks;
}

constexpr PawnMasks pawnMasks = BuildPawnMasks();

// Finds the squares of every piece code without a branch per square, by
// type and by colour, and counts the pieces into pieceTypeCounts.
void ScanBoard(BoardSets& sets) {
    const PackedBoard packed = PackBoard(Board());
    sets.occupied = ~SquaresMatching(packed, 0xFF, 0);
    sets.side[0] = SquaresMatching(packed, WHITE, WHITE);
    sets.side[1] = sets.occupied & ~sets.side[0];
    for (int type = KING; type <= PAWN; ++type) {
        // An empty square reads as type 0, the king's.
        const SquareSet ofType = SquaresMatching(packed, TYPE_MASK, type) & sets.occupied;
        for (int side = 0; side < 2; ++side) {
            const int piece = (side == 0 ? WHITE : BLACK) | type;
            sets.pieces[piece] = ofType & sets.side[side];
            pieceTypeCounts[PieceCountIndex(piece)] = CountSquares(sets.pieces[piece]);
        }
    }
}

// Pawns of a group of ranks counted per file up to three: the files (as
// bits of a rank) with at least one, two and three pawns.
struct FileCounts {
    SquareSet once;
    SquareSet twice;
    SquareSet thrice;
};

// Adds the counts of the ranks shift / 8 further on to each rank's.
constexpr FileCounts AddRanks(FileCounts a, int shift) {
    const FileCounts b = {a.once >> shift, a.twice >> shift, a.thrice >> shift};
    return {a.once | b.once, a.twice | b.twice | (a.once & b.once),
            a.thrice | b.thrice | (a.twice & b.once) | (a.once & b.twice)};
}

// Doubled, tripled and isolated pawns of one side, as a cost. Adding the
// ranks pairwise, then in fours, then all eight leaves each file's count
// in the first rank.
int32_t PawnStructureCost(SquareSet pawns) {
    constexpr SquareSet FIRST_RANK = RowSet(0);
    FileCounts files = {pawns, 0, 0};
    for (int shift : {8, 16, 32}) files = AddRanks(files, shift);
    const SquareSet once = files.once & FIRST_RANK;
    const SquareSet twice = files.twice & FIRST_RANK;
    const SquareSet thrice = files.thrice & FIRST_RANK;
    int32_t cost = DOUBLED_PAWNS * CountSquares(twice & ~thrice) + TRIPLED_PAWNS * CountSquares(thrice);
    const SquareSet isolated = once & ~AdjacentFiles(once);
    if (isolated != 0) cost += ISOLATED_PAWN * CountSquares(pawns & (FILE_A_SET * isolated));
    return cost;
}

// The side's pawns with no own pawn on an adjacent file on their rank or
// behind it (up to the rank in front of the side's back rank).
template <int SIDE>
SquareSet UnsupportedPawns(const BoardSets& sets) {
    const SquareSet pawns = sets.Of(SIDE, PAWN);
    return pawns & ~AdjacentFiles(FillAhead<SIDE>(pawns & ~BACK_ROW<SIDE>));
}

// The side's pawns with no enemy pawn ahead on their own or an adjacent
// file (the side's promotion rank not counted).
template <int SIDE>
SquareSet PassedPawns(const BoardSets& sets) {
    const SquareSet enemyPawns = sets.Of(1 - SIDE, PAWN) & ~PROMOTION_ROW<SIDE>;
    const SquareSet blocked = FillBehind<SIDE>(OneRowBehind<SIDE>(enemyPawns));
    return sets.Of(SIDE, PAWN) & ~(blocked | AdjacentFiles(blocked));
}

// Bonus of one passed pawn, from its own side's view.
template <int SIDE>
int PassedPawnBonus(const BoardSets& sets, int index) {
    const int row = SIDE == 0 ? index >> 3 : 7 - (index >> 3);
    int bonus = PASSED_PAWN_PER_RANK * (6 - row);
    if (row == 1) bonus += PASSED_PAWN_ON_SEVENTH;
    if ((pawnMasks.protector[SIDE][index] & sets.Of(SIDE, PAWN)) != 0) bonus += PROTECTED_PASSED_PAWN;
    return bonus + ROOK_BEHIND_PASSED_PAWN * CountSquares(pawnMasks.behind[SIDE][index] & sets.Of(SIDE, ROOK));
}

template <int SIDE>
int32_t PawnTerms(const BoardSets& sets) {
    constexpr int mirror = SIDE == 0 ? 0 : 56;  // TableIndex for the side
    int32_t score = -PawnStructureCost(sets.Of(SIDE, PAWN)) -
                    UNSUPPORTED_PAWN * CountSquares(UnsupportedPawns<SIDE>(sets));
    for (SquareSet set = sets.Of(SIDE, PAWN); set != 0; set &= set - 1) score += pawnTable[LowestSquare(set) ^ mirror];
    for (SquareSet set = PassedPawns<SIDE>(sets); set != 0; set &= set - 1) {
        score += PassedPawnBonus<SIDE>(sets, LowestSquare(set));
    }
    return score;
}

// A knight backed by an own pawn with no enemy pawn on the two squares
// diagonally ahead of it nor on the two squares one rank further on.
template <int SIDE>
int KnightOutpost(const BoardSets& sets, int index) {
    const int value = pawnMasks.outpostValue[SIDE][index];
    if (value == 0 || (pawnMasks.protector[SIDE][index] & sets.Of(SIDE, PAWN)) == 0 ||
        (pawnMasks.outpostThreat[SIDE][index] & sets.Of(1 - SIDE, PAWN)) != 0) {
        return 0;
    }
    return value;
}

int RookFileBonus(const BoardSets& sets, int side, int index) {
    const SquareSet file = FileSet(index & 7);
    if ((file & sets.Of(side, PAWN)) != 0) return 0;
    return (file & sets.Of(1 - side, PAWN)) != 0 ? ROOK_HALF_OPEN_FILE : ROOK_OPEN_FILE;
}

// Piece-square entries, mobility, outposts, rook files and pawn terms of
// one side, from its own view. Mobility counts the squares each piece
// reaches that do not hold an own piece.
template <int SIDE>
int32_t SideTerms(const BoardSets& sets) {
    constexpr int mirror = SIDE == 0 ? 0 : 56;  // TableIndex for the side
    const SquareSet reachable = ~sets.side[SIDE];
    const SquareSet occupied = sets.occupied;
    int32_t score = PawnTerms<SIDE>(sets);
    for (SquareSet set = sets.Of(SIDE, KNIGHT); set != 0; set &= set - 1) {
        const int index = LowestSquare(set);
        score += knightTable[index ^ mirror] + KNIGHT_MOBILITY * CountSquares(knightTargets[index] & reachable) +
                 KnightOutpost<SIDE>(sets, index);
    }
    for (SquareSet set = sets.Of(SIDE, BISHOP); set != 0; set &= set - 1) {
        const int index = LowestSquare(set);
        score += bishopTable[index ^ mirror] +
                 BISHOP_MOBILITY * CountSquares(DiagonalAttacks(index, occupied) & reachable);
    }
    for (SquareSet set = sets.Of(SIDE, ROOK); set != 0; set &= set - 1) {
        const int index = LowestSquare(set);
        score += rookTable[index ^ mirror] +
                 ROOK_MOBILITY * CountSquares(OrthogonalAttacks(index, occupied) & reachable) +
                 RookFileBonus(sets, SIDE, index);
    }
    for (SquareSet set = sets.Of(SIDE, QUEEN); set != 0; set &= set - 1) {
        const int index = LowestSquare(set);
        const int orthogonal = CountSquares(OrthogonalAttacks(index, occupied) & reachable);
        const int diagonal = CountSquares(DiagonalAttacks(index, occupied) & reachable);
        score += queenTable[index ^ mirror] + QUEEN_MOBILITY * (orthogonal + 2 * diagonal);
    }
    return score;
}

// The board scan and both sides' piece terms.
[[gnu::always_inline]] inline int32_t ScanAndScore(BoardSets& sets) {
    ScanBoard(sets);
    return SideTerms<0>(sets) - SideTerms<1>(sets);
}

// Built twice, once with the processor's own population count where it has
// one, since counting squares is much of the work. On Linux, gcc's loader
// picks the version. Windows has no such loader, so the engine picks it at
// start-up. Clang cannot clone a flattened function, so its other builds
// (the fuzz targets) keep one version; so do ThreadSanitizer builds, whose
// runtime is not ready yet when the loader picks the version.
#if defined(_WIN32)
[[gnu::flatten]] int32_t ScanAndScoreAnywhere(BoardSets& sets) { return ScanAndScore(sets); }
[[gnu::flatten, gnu::target("popcnt")]] int32_t ScanAndScoreWithPopcnt(BoardSets& sets) { return ScanAndScore(sets); }

using PieceTerms = int32_t (*)(BoardSets& sets);
PieceTerms ChoosePieceTerms() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") ? ScanAndScoreWithPopcnt : ScanAndScoreAnywhere;
}
const PieceTerms ScanAndScorePieces = ChoosePieceTerms();
#else
#if defined(__clang__) || defined(__SANITIZE_THREAD__)
#define PIECE_TERMS_ATTRIBUTES [[gnu::flatten]]
#else
#define PIECE_TERMS_ATTRIBUTES [[gnu::flatten, gnu::target_clones("popcnt", "default")]]
#endif
PIECE_TERMS_ATTRIBUTES int32_t ScanAndScorePieces(BoardSets& sets) { return ScanAndScore(sets); }
#endif

bool IsMaterialDraw() {
    switch (pieceTotal) {
        case 2:
            return true;
        case 3:
            return twWhite + twBlack == pieceValue[KNIGHT];
        case 4: {
            constexpr int minor = pieceValue[KNIGHT];
            constexpr int rook = pieceValue[ROOK];
            return (twWhite == minor && twBlack == minor) || pieceTypeCounts[PieceCountIndex(WHITE | KNIGHT)] == 2 ||
                   pieceTypeCounts[PieceCountIndex(BLACK | KNIGHT)] == 2 || (twWhite == rook && twBlack == minor) ||
                   (twWhite == minor && twBlack == rook);
        }
        case 5: {
            constexpr int rookAndMinor = pieceValue[ROOK] + pieceValue[KNIGHT];
            constexpr int rook = pieceValue[ROOK];
            return (twWhite == rookAndMinor && twBlack == rook) || (twWhite == rook && twBlack == rookAndMinor);
        }
        default:
            return false;
    }
}

// A king is in its middle game while the enemy keeps 1000 or more in pieces.
bool KingInMiddleGame(int colour) {
    int enemy = OtherColour(colour);
    int32_t enemyMaterial = enemy == WHITE ? twWhite : twBlack;
    int enemyPawns = pieceTypeCounts[PieceCountIndex(enemy | PAWN)];
    return enemyMaterial - pieceValue[PAWN] * enemyPawns >= KING_PHASE_MATERIAL;
}

int32_t KingPlacement(const bool middleGame[2]) {
    int32_t score = 0;
    for (int colour : COLOURS) {
        int entry = TableIndex(searchPosition.kingSquare(colour), colour);
        const int16_t* table = middleGame[SideIndex(colour)] ? kingMiddleTable : kingEndTable;
        score += Sign(colour) * table[entry];
    }
    return score;
}

// King and pawn, or king and queen or rook, against a bare king.
int32_t SmallEndgame(int32_t score) {
    int whiteKing = searchPosition.kingSquare(WHITE);
    int blackKing = searchPosition.kingSquare(BLACK);
    if (twWhite + twBlack == pieceValue[PAWN]) {
        int verdict = KpkVerdict(whiteKing, blackKing);
        if (verdict == KPK_DRAW) return 0;
        if (verdict == WHITE) return score + KPK_WIN;
        if (verdict == BLACK) return score - KPK_WIN;
        return score;
    }
    // Drive the kings together and the bare king to the edge.
    int distance = KingDistance(whiteKing, blackKing);
    score += score > 0 ? LONE_KING_DISTANCE * (2 - distance) : LONE_KING_DISTANCE * (distance - 2);
    if (score > 0) return score - loneKingTable[TableIndex(blackKing, BLACK)];
    return score + loneKingTable[TableIndex(whiteKing, WHITE)];
}

int32_t BishopPairAndNoPawnTerms(const BoardSets& sets) {
    int32_t score = 0;
    for (int colour : COLOURS) {
        const SquareSet bishops = sets.Of(SideIndex(colour), BISHOP);
        if ((bishops & LIGHT_SQUARES) != 0 && (bishops & DARK_SQUARES) != 0) score += Sign(colour) * BISHOP_PAIR;
        if (pieceTypeCounts[PieceCountIndex(colour | PAWN)] == 0) score -= Sign(colour) * NO_PAWNS;
    }
    return score;
}

// Penalty for the shield pawn of the file missing from the king's second
// and third ranks; a pawn on the third rank may cost a part of it.
int ShieldPenalty(int file, int colour, int thirdRankPenalty) {
    int ownPawn = colour | PAWN;
    if (Board()[SquareAt(file, 6, colour)] == ownPawn) return 0;
    if (Board()[SquareAt(file, 5, colour)] == ownPawn) return thirdRankPenalty;
    return SHIELD_PAWN_MISSING;
}

// King safety of one king in its middle game, from its own side's view.
int KingSafety(int colour) {
    int king = searchPosition.kingSquare(colour);
    int file = FileOf(king);
    int castling = colour == WHITE ? CASTLE_WHITE_KING | CASTLE_WHITE_QUEEN : CASTLE_BLACK_KING | CASTLE_BLACK_QUEEN;
    int safety = 0;
    if ((searchPosition.castleRights() & castling) == 0 && file >= FILE_D && file <= FILE_F) {
        safety -= KING_IN_CENTRE_UNCASTLED;
    }
    safety -= KING_ADVANCE_PER_RANK * (7 - RelativeRow(king, colour));
    if (file >= FILE_F) {
        safety -= ShieldPenalty(FILE_F, colour, SHIELD_F_PAWN_ON_THIRD) + ShieldPenalty(FILE_G, colour, 0) +
                  ShieldPenalty(FILE_H, colour, 0);
    } else if (file <= FILE_C) {
        safety -= ShieldPenalty(FILE_C, colour, SHIELD_C_PAWN_ON_THIRD) + ShieldPenalty(FILE_B, colour, 0) +
                  ShieldPenalty(FILE_A, colour, 0);
    }
    return safety;
}

int32_t KingSafetyTerms(const bool middleGame[2]) {
    int32_t score = 0;
    for (int colour : COLOURS) {
        if (middleGame[SideIndex(colour)]) score += Sign(colour) * KingSafety(colour);
    }
    return score;
}

// Material that cannot win alone: one minor piece, or two knights.
bool HasOnlyALoneMinor(int colour) {
    int32_t material = colour == WHITE ? twWhite : twBlack;
    int knights = pieceTypeCounts[PieceCountIndex(colour | KNIGHT)];
    return material == pieceValue[KNIGHT] || (material == 2 * pieceValue[KNIGHT] && knights == 2);
}

bool IsLoneMinorDraw(int32_t score) {
    if (score > 0) return HasOnlyALoneMinor(WHITE);
    if (score < 0) return HasOnlyALoneMinor(BLACK);
    return false;
}

}  // namespace

int32_t Evaluate(int32_t alpha, int32_t beta) {
    std::memset(pieceTypeCounts, 0, sizeof pieceTypeCounts);

    int32_t score = twWhite - twBlack;
    if (SideView(score) > beta + MATERIAL_LAZY_MARGIN) return beta;
    if (SideView(score) < alpha - MATERIAL_LAZY_MARGIN) return alpha;

    BoardSets sets;
    score += ScanAndScorePieces(sets);

    // A draw is scored inside the window like every other result.
    if (!egtbAvailable && IsMaterialDraw()) return Clamp(0, alpha, beta);

    if (SideView(score) > beta + POSITIONAL_LAZY_MARGIN) return beta;
    if (SideView(score) < alpha - POSITIONAL_LAZY_MARGIN) return alpha;

    const bool middleGame[2] = {KingInMiddleGame(WHITE), KingInMiddleGame(BLACK)};
    score += KingPlacement(middleGame);

    if (pieceTotal == 3 && !egtbAvailable) return Clamp(SideView(SmallEndgame(score)), alpha, beta);

    score += BishopPairAndNoPawnTerms(sets);
    score += KingSafetyTerms(middleGame);
    if (IsLoneMinorDraw(score)) score = 0;

    return Clamp(SideView(score), alpha, beta);
}
