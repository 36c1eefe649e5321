#include "eval/evaluate.h"

#include <cstring>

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

// Room for a pawn on every square: a position set up from FEN may hold more
// than eight pawns of a side, and the scan visits 64 squares at most.
constexpr int MAX_PAWNS = 64;

constexpr int NO_PAWN_ROW = -1;

constexpr int COLOURS[2] = {WHITE, BLACK};

constexpr int SideIndex(int colour) { return colour >> 5; }
constexpr int Sign(int colour) { return colour == WHITE ? 1 : -1; }
// One rank towards the colour's promotion rank.
constexpr int Ahead(int colour) { return colour == WHITE ? -16 : 16; }
// Rows counted from the colour's promotion rank: 0 there, 7 on its back rank.
constexpr int RelativeRow(int square, int colour) { return colour == WHITE ? RowOf(square) : 7 - RowOf(square); }
constexpr int SquareAt(int file, int relativeRow, int colour) {
    return 16 * (colour == WHITE ? relativeRow : 7 - relativeRow) + file;
}

// What the board scan learns about pawns and bishops. Files are shifted by
// one, so that entries 0 and 9 stand for the missing files beside a and h.
struct ScanFacts {
    int8_t pawnsOnFile[2][10];
    // Per file, the relative row of the side's rearmost pawn among relative
    // rows 0 to 6 (NO_PAWN_ROW when none): a pawn at relative row r has
    // one of these on a file at its rank or behind it exactly when the
    // entry is r or more.
    int8_t rearPawnRow[2][10];
    uint8_t pawnSquares[2][MAX_PAWNS];
    int pawnCount[2];
    bool bishopOnLight[2];
    bool bishopOnDark[2];
};

void ClearFacts(ScanFacts& facts) {
    std::memset(facts.pawnsOnFile, 0, sizeof facts.pawnsOnFile);
    std::memset(facts.rearPawnRow, NO_PAWN_ROW, sizeof facts.rearPawnRow);
    facts.pawnCount[0] = facts.pawnCount[1] = 0;
    facts.bishopOnLight[0] = facts.bishopOnLight[1] = false;
    facts.bishopOnDark[0] = facts.bishopOnDark[1] = false;
}

const uint8_t* Board() { return searchPosition.cell; }

int32_t SideView(int32_t score) { return searchSide == WHITE ? score : -score; }

int32_t Clamp(int32_t value, int32_t alpha, int32_t beta) {
    if (value < alpha) return alpha;
    if (value > beta) return beta;
    return value;
}

bool HoldsPiece(int square, int piece) { return OnBoard(square) && Board()[square] == piece; }

// Squares reachable along rays firstRay..lastRay: empty squares and the
// first enemy piece of each ray.
int SlidingMobility(int square, int colour, int firstRay, int lastRay) {
    int count = 0;
    for (int ray = firstRay; ray <= lastRay; ++ray) {
        int step = kingDirections[ray];
        int target = square + step;
        while (OnBoard(target) && Board()[target] == 0) {
            ++count;
            target += step;
        }
        if (OnBoard(target) && ColourOf(Board()[target]) != colour) ++count;
    }
    return count;
}

int KnightMobility(int square, int colour) {
    int count = 0;
    for (int step = 1; step <= 8; ++step) {
        int target = square + knightSteps[step];
        if (OnBoard(target) && ColourOf(Board()[target]) != colour) ++count;
    }
    return count;
}

// A knight on files b to g in the enemy's half, backed by an own pawn, with
// no enemy pawn on the two squares diagonally ahead of it nor on the two
// squares one rank further on.
int KnightOutpost(int square, int colour) {
    int file = FileOf(square);
    if (file < 1 || file > 6 || RelativeRow(square, colour) > 3) return 0;
    int ownPawn = colour | PAWN;
    int enemyPawn = OtherColour(colour) | PAWN;
    int behind = square - Ahead(colour);
    if (!HoldsPiece(behind - 1, ownPawn) && !HoldsPiece(behind + 1, ownPawn)) return 0;
    for (int row = 1; row <= 2; ++row) {
        int front = square + row * Ahead(colour);
        if (HoldsPiece(front - 1, enemyPawn) || HoldsPiece(front + 1, enemyPawn)) return 0;
    }
    return knightOutpostTable[TableIndex(square, colour)];
}

int RookFileBonus(int square, int colour) {
    bool enemyPawn = false;
    for (int target = FileOf(square); target < 128; target += 16) {
        int piece = Board()[target];
        if (TypeOf(piece) != PAWN) continue;
        if (ColourOf(piece) == colour) return 0;
        enemyPawn = true;
    }
    return enemyPawn ? ROOK_HALF_OPEN_FILE : ROOK_OPEN_FILE;
}

void RecordPawn(ScanFacts& facts, int square, int colour) {
    int side = SideIndex(colour);
    int fileIndex = FileOf(square) + 1;
    int row = RelativeRow(square, colour);
    facts.pawnsOnFile[side][fileIndex] += 1;
    if (row <= 6 && row > facts.rearPawnRow[side][fileIndex]) {
        facts.rearPawnRow[side][fileIndex] = static_cast<int8_t>(row);
    }
    facts.pawnSquares[side][facts.pawnCount[side]++] = static_cast<uint8_t>(square);
}

// The terms of one piece other than a king, from its own side's view.
int PieceTerms(ScanFacts& facts, int square, int piece) {
    int colour = ColourOf(piece);
    int entry = TableIndex(square, colour);
    switch (TypeOf(piece)) {
        case PAWN:
            RecordPawn(facts, square, colour);
            return pawnTable[entry];
        case KNIGHT:
            return knightTable[entry] + KNIGHT_MOBILITY * KnightMobility(square, colour) +
                   KnightOutpost(square, colour);
        case BISHOP:
            if ((FileOf(square) + RowOf(square)) % 2 == 0) facts.bishopOnLight[SideIndex(colour)] = true;
            else facts.bishopOnDark[SideIndex(colour)] = true;
            return bishopTable[entry] + BISHOP_MOBILITY * SlidingMobility(square, colour, 5, 8);
        case ROOK:
            return rookTable[entry] + ROOK_MOBILITY * SlidingMobility(square, colour, 1, 4) +
                   RookFileBonus(square, colour);
        case QUEEN:
            return queenTable[entry] +
                   QUEEN_MOBILITY * (SlidingMobility(square, colour, 1, 4) + 2 * SlidingMobility(square, colour, 5, 8));
        default:
            return 0;
    }
}

// Counts every piece into pieceTypeCounts and sums the piece terms.
int32_t ScanBoard(ScanFacts& facts) {
    int32_t score = 0;
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        int piece = Board()[square];
        if (piece == 0) continue;
        pieceTypeCounts[PieceCountIndex(piece)] += 1;
        score += Sign(ColourOf(piece)) * PieceTerms(facts, square, piece);
    }
    return score;
}

// Doubled, tripled and isolated pawns of one side, as a cost.
int32_t PawnStructureCost(const ScanFacts& facts, int colour) {
    const int8_t* onFile = facts.pawnsOnFile[SideIndex(colour)];
    int32_t cost = 0;
    for (int fileIndex = 1; fileIndex <= 8; ++fileIndex) {
        int pawns = onFile[fileIndex];
        if (pawns == 2) cost += DOUBLED_PAWNS;
        else if (pawns >= 3) cost += TRIPLED_PAWNS;
        if (pawns > 0 && onFile[fileIndex - 1] == 0 && onFile[fileIndex + 1] == 0) cost += ISOLATED_PAWN * pawns;
    }
    return cost;
}

bool IsPassed(const ScanFacts& facts, int fileIndex, int row, int colour) {
    const int8_t* enemyRear = facts.rearPawnRow[SideIndex(OtherColour(colour))];
    // An enemy pawn at its relative row e stands on one of our relative rows
    // 1 .. row - 1 exactly when 8 - row <= e <= 6; the rearmost decides.
    for (int other = fileIndex - 1; other <= fileIndex + 1; ++other) {
        if (enemyRear[other] >= 8 - row) return false;
    }
    return true;
}

int RooksBehind(int square, int colour) {
    int count = 0;
    for (int target = square - Ahead(colour); OnBoard(target); target -= Ahead(colour)) {
        if (Board()[target] == (colour | ROOK)) ++count;
    }
    return count;
}

// Bonus of one pawn, from its own side's view.
int PawnBonus(const ScanFacts& facts, int square, int colour) {
    int fileIndex = FileOf(square) + 1;
    int row = RelativeRow(square, colour);
    const int8_t* ownRear = facts.rearPawnRow[SideIndex(colour)];
    int bonus = 0;
    if (ownRear[fileIndex - 1] < row && ownRear[fileIndex + 1] < row) bonus -= UNSUPPORTED_PAWN;
    if (!IsPassed(facts, fileIndex, row, colour)) return bonus;
    bonus += PASSED_PAWN_PER_RANK * (6 - row);
    if (row == 1) bonus += PASSED_PAWN_ON_SEVENTH;
    int behind = square - Ahead(colour);
    int ownPawn = colour | PAWN;
    if (HoldsPiece(behind - 1, ownPawn) || HoldsPiece(behind + 1, ownPawn)) bonus += PROTECTED_PASSED_PAWN;
    return bonus + ROOK_BEHIND_PASSED_PAWN * RooksBehind(square, colour);
}

int32_t PawnTerms(const ScanFacts& facts) {
    int32_t score = PawnStructureCost(facts, BLACK) - PawnStructureCost(facts, WHITE);
    for (int colour : COLOURS) {
        int side = SideIndex(colour);
        for (int i = 0; i < facts.pawnCount[side]; ++i) {
            score += Sign(colour) * PawnBonus(facts, facts.pawnSquares[side][i], colour);
        }
    }
    return score;
}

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

int32_t BishopPairAndNoPawnTerms(const ScanFacts& facts) {
    int32_t score = 0;
    for (int colour : COLOURS) {
        int side = SideIndex(colour);
        if (facts.bishopOnLight[side] && facts.bishopOnDark[side]) score += Sign(colour) * BISHOP_PAIR;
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

    ScanFacts facts;
    ClearFacts(facts);
    score += ScanBoard(facts);
    score += PawnTerms(facts);

    // A draw is scored inside the window like every other result.
    if (!egtbAvailable && IsMaterialDraw()) return Clamp(0, alpha, beta);

    if (SideView(score) > beta + POSITIONAL_LAZY_MARGIN) return beta;
    if (SideView(score) < alpha - POSITIONAL_LAZY_MARGIN) return alpha;

    const bool middleGame[2] = {KingInMiddleGame(WHITE), KingInMiddleGame(BLACK)};
    score += KingPlacement(middleGame);

    if (pieceTotal == 3 && !egtbAvailable) return Clamp(SideView(SmallEndgame(score)), alpha, beta);

    score += BishopPairAndNoPawnTerms(facts);
    score += KingSafetyTerms(middleGame);
    if (IsLoneMinorDraw(score)) score = 0;

    return Clamp(SideView(score), alpha, beta);
}
