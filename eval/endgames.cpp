/*
 * Decides king and pawn against king by fixed rules, without search. KpkVerdict takes the first
 * pawn found, turns the board when that pawn is Black's so that one set of rules serves both
 * colours, and translates the result back into a winning colour, a draw or no verdict.
 */
#include "eval/endgames.h"

#include <cstdlib>

namespace {

constexpr int RANK_2_ROW = 6;
constexpr int RANK_6_ROW = 2;

// Flips a square top to bottom, so that Black's pawn runs up the board.
constexpr int Mirror(int square) { return square ^ 0x70; }

int FirstPawnSquare() {
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        if (TypeOf(searchPosition.cell[square]) == PAWN) return square;
    }
    return NO_SQUARE;
}

// The rules for a pawn running towards rank 8: 1 when the attacker wins,
// 0 for a draw, -1 for no verdict.
int PawnRaceVerdict(int pawn, int attacker, int defender, int attackerToMove) {
    if (RowOf(pawn) == RANK_2_ROW && RowOf(attacker) >= RANK_2_ROW) return -1;
    if (FileOf(pawn) == 0 || FileOf(pawn) == 7) {
        // Row 0 is rank 8, so the file number is also the promotion square: 7 for an h-pawn is h8.
        int promotion = FileOf(pawn);
        bool besideThePawn = std::abs(FileOf(attacker) - FileOf(pawn)) == 1;
        return besideThePawn && KingDistance(attacker, promotion) < KingDistance(defender, promotion) ? 1 : 0;
    }
    // Rows are 16 apart, so a difference of 32 puts the king two ranks ahead of its pawn on the
    // same file.
    if (pawn - attacker == 32) return 1;
    if (RowOf(attacker) == RANK_6_ROW && KingDistance(attacker, pawn) < KingDistance(defender, pawn)) return 1;
    if (pawn - attacker == 16) return HasOpposition(defender, attacker, attackerToMove);
    return 0;
}

}  // namespace

int KingDistance(int square, int otherSquare) {
    int files = std::abs(FileOf(square) - FileOf(otherSquare));
    int rows = std::abs(RowOf(square) - RowOf(otherSquare));
    return files > rows ? files : rows;
}

int HasOpposition(int defenderSquare, int attackerSquare, int attackerToMove) {
    int files = std::abs(FileOf(attackerSquare) - FileOf(defenderSquare));
    int rows = std::abs(RowOf(attackerSquare) - RowOf(defenderSquare));
    if (rows < 2 || attackerToMove) return 1;
    // With kings on e4 and e6 the distances are 0 and 2, which gives 1; on e4 and e7 the 3 rows
    // give 0.
    return files % 2 == 0 && rows % 2 == 0 ? 1 : 0;
}

int KpkVerdict(int whiteKingSquare, int blackKingSquare) {
    int pawn = FirstPawnSquare();
    if (pawn == NO_SQUARE) return KPK_NO_VERDICT;
    int verdict;
    int winner;
    if (ColourOf(searchPosition.cell[pawn]) == WHITE) {
        verdict = PawnRaceVerdict(pawn, whiteKingSquare, blackKingSquare, searchSide == WHITE);
        winner = WHITE;
    } else {
        // The kings swap roles as well as being mirrored: a pawn on e7 (0x14) becomes one on e2
        // (0x64), with Black's king as attacker.
        verdict = PawnRaceVerdict(Mirror(pawn), Mirror(blackKingSquare), Mirror(whiteKingSquare), searchSide == BLACK);
        winner = BLACK;
    }
    // Must precede the next test, which would turn -1 into a draw.
    if (verdict < 0) return KPK_NO_VERDICT;
    return verdict == 1 ? winner : KPK_DRAW;
}
