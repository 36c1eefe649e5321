// Position indexing: symmetry normalisation, the numbering tables and the
// index functions of the 25 families.
#include "tablebase/indexing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tablebase/probe.h"

namespace egtb {

// Maps a position to its number within an endgame family. An index function copies the square
// lists, mirrors or transposes the copy into a normal form, then combines table numbers and raw
// squares as digits of a mixed-radix number. Without pawns the black king selects among eight
// symmetries; with pawns only the left-right mirror is available, and a pawn or the pawn set
// decides it. BuildIndexTables has to run first, because unbuilt tables hold 0, which looks like a
// valid number. The functions trust that the lists contain the family's pieces in its order.
uint8_t flipTable[64][64];
// The black king is the first subscript, the white king the second. Numbers run from 0 to 461.
int16_t kkIndex[64][64];
int16_t pairIndex[64][64];
int32_t tripleBase[64];
// Subscripts are the anchor's whitePawn24 and the other pawn's whitePawn48, after mirroring.
int16_t pawnPairIndex[24][48];
int16_t pawnPair48[48][48];
int16_t pawnTriple48[48][48][48];

namespace {

constexpr int FLIP_FILES = 1;
constexpr int FLIP_RANKS = 2;
constexpr int FLIP_DIAGONAL = 4;

// Pawn squares in the order that numbers triples of white pawns: files h to
// e of ranks 7 down to 2, then files d to a of ranks 7 down to 2.
constexpr int tripleOrder[48] = {55, 54, 53, 52, 47, 46, 45, 44, 39, 38, 37, 36, 31, 30, 29, 28,
                                 23, 22, 21, 20, 15, 14, 13, 12, 51, 50, 49, 48, 43, 42, 41, 40,
                                 35, 34, 33, 32, 27, 26, 25, 24, 19, 18, 17, 16, 11, 10, 9,  8};

constexpr int FileOf(int square) { return square & 7; }
constexpr int RankOf(int square) { return square >> 3; }
// Reflects in the a1-h8 diagonal by swapping file and rank: a2 (8) becomes b1 (1).
constexpr int Transpose(int square) { return FileOf(square) * 8 + RankOf(square); }
constexpr bool OnQueenSide(int square) { return FileOf(square) < 4; }
constexpr bool OnPawnRank(int square) { return square >= 8 && square <= 55; }
// Counts from a7 = 0 to h2 = 47, whereas blackPawn48 counts from a2 = 0 to h7 = 47, so each side's
// most advanced rank... comes from its own viewpoint.
constexpr int whitePawn48(int square) { return (square ^ 56) - 8; }
constexpr int blackPawn48(int square) { return square - 8; }

// Also true when both squares are the same, so coinciding kings get no number either.
bool KingsTouch(int a, int b) {
    return std::abs(FileOf(a) - FileOf(b)) <= 1 && std::abs(RankOf(a) - RankOf(b)) <= 1;
}

// A working copy of both square lists that an index function may transform.
struct Squares {
    // One slot more than the piece limit leaves room for the terminator. Entries beyond it are not
    // set.
    int32_t w[MAX_SIDE_PIECES + 1];
    int32_t b[MAX_SIDE_PIECES + 1];
    int whiteCount;
    int blackCount;
};

int CopyList(const int32_t* list, int32_t* copy) {
    int count = 0;
    while (count < MAX_SIDE_PIECES && list[count] != NO_SQUARE) {
        copy[count] = list[count];
        ++count;
    }
    copy[count] = NO_SQUARE;
    return count;
}

Squares CopySquares(const int32_t* white, const int32_t* black) {
    Squares s;
    s.whiteCount = CopyList(white, s.w);
    s.blackCount = CopyList(black, s.b);
    return s;
}

// Kings and pieces must move together; flipping only some of them would describe a different
// position.
void ApplyToAll(Squares& s, int flags) {
    for (int i = 0; i < s.whiteCount; ++i) s.w[i] = ApplyFlips(s.w[i], flags);
    for (int i = 0; i < s.blackCount; ++i) s.b[i] = ApplyFlips(s.b[i], flags);
}

// Pawnless families: normalise by the kings; returns kk or -1.
int32_t NormalisePawnless(Squares& s) {
    // The flags are looked up from the original kings and passed by value, so changing the squares
    // cannot alter them midway.
    ApplyToAll(s, flipTable[s.b[0]][s.w[0]]);
    return kkIndex[s.b[0]][s.w[0]];
}

// Pawn families: mirror the whole position by files when the deciding pawn
// stands on files e-h.
void MirrorByPawn(Squares& s, int pawn) {
    // Callers check the pawn's rank first and read the squares again afterwards, since this may
    // change them all.
    if (!OnQueenSide(pawn)) ApplyToAll(s, FLIP_FILES);
}

// The pawnPairIndex number of two white pawns, the position mirrored by
// their anchor; -1 when either is off the pawn ranks.
int32_t WhitePawnPair(Squares& s, int first, int second) {
    // Keeps the table subscripts in range. Two pawns on one square pass this test but find -1 in
    // the table.
    if (!OnPawnRank(s.w[first]) || !OnPawnRank(s.w[second])) return -1;
    int anchor;
    int other;
    pawnAnchor(s.w[first], s.w[second], &anchor, &other);
    // The local copies are mirrored along with the lists, as the lookup uses them while the caller
    // reads the kings from s.
    if (!OnQueenSide(anchor)) {
        ApplyToAll(s, FLIP_FILES);
        anchor ^= 7;
        other ^= 7;
    }
    return pawnPairIndex[whitePawn24(anchor)][whitePawn48(other)];
}

// Appends both kings as base-64 digits to high. Touching kings are not rejected here, so pawn
// families keep unused numbers for them.
int32_t Kings(const Squares& s, int32_t high) { return (high * 64 + s.w[0]) * 64 + s.b[0]; }

// Numbers a set of three distinct squares regardless of order, from 0 to 41663. For 4, 1, 2 it
// adds tripleBase[4] = 4, 2 * 1 / 2 = 1 and 1, giving 6.
int32_t TripleIndex(int a, int b, int c) {
    if (a == b || b == c || a == c) return -1;
    int sorted[3] = {a, b, c};
    std::sort(sorted, sorted + 3);
    return tripleBase[sorted[2]] + sorted[1] * (sorted[1] - 1) / 2 + sorted[0];
}

// Basic pawnless pattern: the king pair is the highest digit and the piece's normalised square the
// lowest. The largest result is 461 * 64 + 63 = 29567, one below the family's maxIndex.
int32_t IndexKak(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t kk = NormalisePawnless(s);
    if (kk < 0) return -1;
    return kk * 64 + s.w[1];
}

int32_t IndexKakb(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t kk = NormalisePawnless(s);
    if (kk < 0) return -1;
    return (kk * 64 + s.w[1]) * 64 + s.b[1];
}

int32_t IndexKabk(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t kk = NormalisePawnless(s);
    if (kk < 0) return -1;
    return (kk * 64 + s.w[1]) * 64 + s.w[2];
}

int32_t IndexKaak(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t kk = NormalisePawnless(s);
    // Two like pieces share one number in either order, so 64 * 63 / 2 = 2016 values replace 4096.
    // The lookup must follow normalisation, and -1 means both stand on one square.
    int32_t pair = pairIndex[s.w[1]][s.w[2]];
    if (kk < 0 || pair < 0) return -1;
    return kk * 2016 + pair;
}

int32_t IndexKaaak(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t kk = NormalisePawnless(s);
    int32_t triple = TripleIndex(s.w[1], s.w[2], s.w[3]);
    if (kk < 0 || triple < 0) return -1;
    return kk * 41664 + triple;
}

int32_t IndexKaabk(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t kk = NormalisePawnless(s);
    int32_t pair = pairIndex[s.w[1]][s.w[2]];
    if (kk < 0 || pair < 0) return -1;
    return (kk * 2016 + pair) * 64 + s.w[3];
}

int32_t IndexKabbk(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t kk = NormalisePawnless(s);
    // Here the like pieces are the second and third, so the single piece in slot 1 becomes the
    // last digit.
    int32_t pair = pairIndex[s.w[2]][s.w[3]];
    if (kk < 0 || pair < 0) return -1;
    return (kk * 2016 + pair) * 64 + s.w[1];
}

int32_t IndexKabck(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t kk = NormalisePawnless(s);
    if (kk < 0) return -1;
    return ((kk * 64 + s.w[1]) * 64 + s.w[2]) * 64 + s.w[3];
}

int32_t IndexKaakb(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t kk = NormalisePawnless(s);
    int32_t pair = pairIndex[s.w[1]][s.w[2]];
    if (kk < 0 || pair < 0) return -1;
    return (kk * 2016 + pair) * 64 + s.b[1];
}

int32_t IndexKabkc(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t kk = NormalisePawnless(s);
    if (kk < 0) return -1;
    return ((kk * 64 + s.w[1]) * 64 + s.w[2]) * 64 + s.b[1];
}

int32_t IndexKpk(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.w[1])) return -1;
    // Only the left-right mirror keeps pawn moves valid, and it brings the pawn to files a-d, as
    // whitePawn24 requires.
    MirrorByPawn(s, s.w[1]);
    return Kings(s, whitePawn24(s.w[1]));
}

int32_t IndexKapk(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.w[2])) return -1;
    MirrorByPawn(s, s.w[2]);
    return Kings(s, whitePawn24(s.w[2])) * 64 + s.w[1];
}

int32_t IndexKakp(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.b[1])) return -1;
    MirrorByPawn(s, s.b[1]);
    return Kings(s, blackPawn24(s.b[1])) * 64 + s.w[1];
}

int32_t IndexKpkp(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.w[1]) || !OnPawnRank(s.b[1])) return -1;
    MirrorByPawn(s, s.w[1]);
    // The white pawn settled the mirror, so the black pawn may be on any of 48 squares. The
    // largest pawn number is 23 * 48 + 47 = 1151.
    return Kings(s, whitePawn24(s.w[1]) * 48 + blackPawn48(s.b[1]));
}

int32_t IndexKppk(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    // Has to run before Kings, because it may mirror the king squares.
    int32_t pair = WhitePawnPair(s, 1, 2);
    if (pair < 0) return -1;
    return Kings(s, pair);
}

int32_t IndexKaapk(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.w[3])) return -1;
    MirrorByPawn(s, s.w[3]);
    // Looked up after the mirror, so the pair is numbered in the same orientation as the kings and
    // the pawn.
    int32_t pair = pairIndex[s.w[1]][s.w[2]];
    if (pair < 0) return -1;
    return Kings(s, whitePawn24(s.w[3])) * 2016 + pair;
}

int32_t IndexKabpk(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.w[3])) return -1;
    MirrorByPawn(s, s.w[3]);
    return (Kings(s, whitePawn24(s.w[3])) * 64 + s.w[1]) * 64 + s.w[2];
}

int32_t IndexKappk(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t pair = WhitePawnPair(s, 2, 3);
    if (pair < 0) return -1;
    return Kings(s, pair) * 64 + s.w[1];
}

int32_t IndexKapkb(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.w[2])) return -1;
    MirrorByPawn(s, s.w[2]);
    return (Kings(s, whitePawn24(s.w[2])) * 64 + s.w[1]) * 64 + s.b[1];
}

int32_t IndexKppka(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    int32_t pair = WhitePawnPair(s, 1, 2);
    if (pair < 0) return -1;
    return Kings(s, pair) * 64 + s.b[1];
}

int32_t IndexKaakp(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.b[1])) return -1;
    // The only pawn is black, so it decides the mirror and is numbered by blackPawn24.
    MirrorByPawn(s, s.b[1]);
    int32_t pair = pairIndex[s.w[1]][s.w[2]];
    if (pair < 0) return -1;
    return Kings(s, blackPawn24(s.b[1])) * 2016 + pair;
}

int32_t IndexKabkp(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.b[1])) return -1;
    MirrorByPawn(s, s.b[1]);
    return (Kings(s, blackPawn24(s.b[1])) * 64 + s.w[1]) * 64 + s.w[2];
}

int32_t IndexKapkp(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.w[2]) || !OnPawnRank(s.b[1])) return -1;
    MirrorByPawn(s, s.w[2]);
    return Kings(s, whitePawn24(s.w[2]) * 48 + blackPawn48(s.b[1])) * 64 + s.w[1];
}

int32_t IndexKppkp(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.w[1]) || !OnPawnRank(s.w[2]) || !OnPawnRank(s.b[1])) return -1;
    // The black pawn decides the mirror, leaving the white pair free on all 48 squares: 48 * 47 /
    // 2 = 1128 numbers.
    MirrorByPawn(s, s.b[1]);
    // 55 - square counts from h7 = 0 down to a2 = 47. Mirroring keeps ranks, so the earlier checks
    // still hold.
    int32_t pair = pawnPair48[55 - s.w[1]][55 - s.w[2]];
    if (pair < 0) return -1;
    return Kings(s, blackPawn24(s.b[1]) * 1128 + pair);
}

int32_t IndexKpppk(const int32_t* white, const int32_t* black) {
    Squares s = CopySquares(white, black);
    if (!OnPawnRank(s.w[1]) || !OnPawnRank(s.w[2]) || !OnPawnRank(s.w[3])) return -1;
    int32_t triple = pawnTriple48[s.w[1] - 8][s.w[2] - 8][s.w[3] - 8];
    // Only triples with at most one pawn on files e-h have a number. Others have at least two
    // there, and mirroring leaves at most one; if that fails too, two pawns share a square.
    if (triple < 0) {
        ApplyToAll(s, FLIP_FILES);
        triple = pawnTriple48[s.w[1] - 8][s.w[2] - 8][s.w[3] - 8];
        if (triple < 0) return -1;
    }
    return Kings(s, triple);
}

void BuildFlipTable() {
    for (int r = 0; r < 64; ++r)
        for (int o = 0; o < 64; ++o) flipTable[r][o] = uint8_t(flipType(r, o));
}

void BuildKkIndex() {
    // Filling all bytes with 0xFF makes each int16_t entry -1.
    std::memset(kkIndex, -1, sizeof kkIndex);
    int16_t next = 0;
    for (int r = 0; r < 64; ++r) {
        for (int o = 0; o < 64; ++o) {
            if (KingsTouch(r, o)) continue;
            int flags = flipType(r, o);
            int rNormal = ApplyFlips(r, flags);
            int oNormal = ApplyFlips(o, flags);
            // Symmetric king pairs share one normal form and one number. The scan meets the normal
            // form first, so numbers follow it by black king, then white king: a1 with c1 gets 0.
            if (kkIndex[rNormal][oNormal] != -1) continue;
            kkIndex[rNormal][oNormal] = next;
            kkIndex[r][o] = next++;
        }
    }
}

void BuildPawnPairIndex() {
    std::memset(pawnPairIndex, -1, sizeof pawnPairIndex);
    int16_t next = 0;
    for (int x = 55; x >= 8; --x) {
        // Taking x on files e-h loses nothing: any other pair has a mirror image whose higher
        // square is there.
        if (OnQueenSide(x)) continue;
        for (int y = x - 1; y >= 8; --y) {
            int anchor;
            int other;
            pawnAnchor(x, y, &anchor, &other);
            if (!OnQueenSide(anchor)) {
                anchor ^= 7;
                other ^= 7;
            }
            int16_t& entry = pawnPairIndex[whitePawn24(anchor)][whitePawn48(other)];
            // Pairs on one rank across the centre come up twice. a2 with e2 has anchor a2; its
            // mirror image h2 with d2 has anchor h2, which is mirrored back to the same entry.
            if (entry == -1) entry = next++;
        }
    }
}

void BuildPairIndex() {
    std::memset(pairIndex, -1, sizeof pairIndex);
    int16_t next = 0;
    for (int x = 0; x < 63; ++x) {
        for (int y = x + 1; y < 64; ++y) {
            // Both orders get the number, so callers need not sort. Squares 0 and 1 get 0, 62 and
            // 63 get 2015, and the diagonal stays -1.
            pairIndex[x][y] = next;
            pairIndex[y][x] = next++;
        }
    }
}

void BuildTripleBase() {
    // The count of triples whose highest square is below z, which is where those topped by z
    // start. It is 0 for z below 3.
    for (int z = 0; z < 64; ++z) tripleBase[z] = z * (z - 1) * (z - 2) / 6;
}

void BuildPawnPair48() {
    std::memset(pawnPair48, -1, sizeof pawnPair48);
    int16_t next = 0;
    for (int u = 0; u < 47; ++u) {
        for (int v = u + 1; v < 48; ++v) {
            pawnPair48[u][v] = next;
            pawnPair48[v][u] = next++;
        }
    }
}

void BuildPawnTriple48() {
    std::memset(pawnTriple48, -1, sizeof pawnTriple48);
    int16_t next = 0;
    for (int i = 0; i < 48; ++i) {
        for (int j = i + 1; j < 48; ++j) {
            for (int k = j + 1; k < 48; ++k) {
                int x = tripleOrder[i] - 8;
                int y = tripleOrder[j] - 8;
                int z = tripleOrder[k] - 8;
                // tripleOrder puts files e-h first, so requiring the last two pawns on files a-d
                // allows at most one on e-h. That gives 2024 triples with none and 24 * 276 = 6624
                // with one, 8648 in all.
                if (!OnQueenSide(y) || !OnQueenSide(z) || pawnTriple48[x][y][z] != -1) continue;
                // All six orders receive the number, so the lookup needs no sorting.
                pawnTriple48[x][y][z] = pawnTriple48[x][z][y] = pawnTriple48[y][x][z] = next;
                pawnTriple48[y][z][x] = pawnTriple48[z][x][y] = pawnTriple48[z][y][x] = next++;
            }
        }
    }
}

}  // namespace

// Rows must stay in IndexFamily order. The last value is one above the highest index and the
// product of the digit ranges: for kaapk 24 * 64 * 64 * 2016 = 198180864.
const IndexFamilyEntry indexFamilies[FAMILY_COUNT] = {
    {"kak", IndexKak, 29568},           {"kakb", IndexKakb, 1892352},      {"kabk", IndexKabk, 1892352},
    {"kaak", IndexKaak, 931392},        {"kaaak", IndexKaaak, 19248768},   {"kaabk", IndexKaabk, 59609088},
    {"kabbk", IndexKabbk, 59609088},    {"kabck", IndexKabck, 121110528},  {"kaakb", IndexKaakb, 59609088},
    {"kabkc", IndexKabkc, 121110528},   {"kpk", IndexKpk, 98304},          {"kapk", IndexKapk, 6291456},
    {"kakp", IndexKakp, 6291456},       {"kpkp", IndexKpkp, 4718592},      {"kppk", IndexKppk, 2359296},
    {"kaapk", IndexKaapk, 198180864},   {"kabpk", IndexKabpk, 402653184},  {"kappk", IndexKappk, 150994944},
    {"kapkb", IndexKapkb, 402653184},   {"kppka", IndexKppka, 150994944},  {"kaakp", IndexKaakp, 198180864},
    {"kabkp", IndexKabkp, 402653184},   {"kapkp", IndexKapkp, 301989888},  {"kppkp", IndexKppkp, 110886912},
    {"kpppk", IndexKpppk, 35422208},
};

// Finds the flags by moving r step by step. For e8 (60) the file mirror gives d8 and the rank
// mirror d1, already in the triangle, so the result is 3.
int flipType(int r, int o) {
    int flags = 0;
    if (FileOf(r) >= 4) {
        flags |= FLIP_FILES;
        r ^= 7;
        o ^= 7;
    }
    if (RankOf(r) >= 4) {
        flags |= FLIP_RANKS;
        r ^= 56;
        o ^= 56;
    }
    // With r on the diagonal a transpose leaves it in place, so o breaks the tie. That needs o to
    // have gone through the same mirrors as r.
    if (RankOf(r) > FileOf(r) || (RankOf(r) == FileOf(r) && RankOf(o) > FileOf(o))) flags |= FLIP_DIAGONAL;
    return flags;
}

// The order must match flipType, since a transpose does not commute with a mirror. With flags 5,
// h2 goes to a2 and then b1; transposing first would end on g8.
int ApplyFlips(int square, int flags) {
    if (flags & FLIP_FILES) square ^= 7;
    if (flags & FLIP_RANKS) square ^= 56;
    if (flags & FLIP_DIAGONAL) square = Transpose(square);
    return square;
}

void pawnAnchor(int p, int q, int* anchor, int* other) {
    bool pFirst;
    if (RankOf(p) != RankOf(q)) {
        pFirst = RankOf(p) > RankOf(q);
    } else {
        // Distance is 7 on files a and h, falling to 4 on d and e. It is the same for a file and
        // its mirror image, so mirroring a pair keeps its anchor.
        int pDistance = std::max(FileOf(p), 7 - FileOf(p));
        int qDistance = std::max(FileOf(q), 7 - FileOf(q));
        // Distinct squares tie only as mirror images; the lower one is on files a-d, so no
        // mirroring follows.
        pFirst = pDistance != qDistance ? pDistance > qDistance : p < q;
    }
    *anchor = pFirst ? p : q;
    *other = pFirst ? q : p;
}

// Valid only for files a-d, where it packs rows of eight into rows of four. For b6 (41), t is 9
// and (9 + 1) / 2 = 5. An e-h square would collide with another one's number.
int whitePawn24(int square) {
    int t = (square ^ 56) - 8;
    return (t + t % 4) / 2;
}

int blackPawn24(int square) {
    int t = square - 8;
    return (t + t % 4) / 2;
}

// Applies the pawnless normalisation to the kings alone. Black h8 and white f8 have flags 3,
// become a1 and c1, and yield 0.
int32_t KingPairIndex(int whiteKing, int blackKing) {
    int flags = flipTable[blackKing][whiteKing];
    return kkIndex[ApplyFlips(blackKing, flags)][ApplyFlips(whiteKing, flags)];
}

// Each builder fills its own table and reads none of the others. All must finish before an index
// function or KingPairIndex is called.
void BuildIndexTables() {
    BuildFlipTable();
    BuildKkIndex();
    BuildPawnPairIndex();
    BuildPairIndex();
    BuildTripleBase();
    BuildPawnPair48();
    BuildPawnTriple48();
}

}  // namespace egtb
