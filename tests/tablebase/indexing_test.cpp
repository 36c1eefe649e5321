/*
 * Checks that the index functions give distinct positions distinct numbers within each family's
 * range, while mirrored positions share one. Table sizes and hand-worked indices come first, then
 * a parameterised test that runs over all families. That test generates positions from a layout,
 * gets the index through IndexOf, and compares it with Canonical, a description of the symmetry
 * class worked out here without the index tables. BuildIndexTables has to run before any lookup,
 * which the Indexing fixture takes care of.
 */
#include "tablebase/indexing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <unordered_map>

#include "fixtures.h"
#include "tablebase/catalogue.h"

namespace {

using namespace egtb;
using tbtest::Square;

class Indexing : public ::testing::Test {
  protected:
    // Runs once before the first test of a suite. FamilyIndexing inherits it, so its suite builds
    // the tables as well.
    static void SetUpTestSuite() { BuildIndexTables(); }
};

// Reads the table as one flat run of int16_t and collects the distinct numbers in it. Negative
// entries mark combinations without a number, and count must be the total number of entries.
template <typename Table>
std::set<int> NumbersIn(const Table& table, size_t count) {
    std::set<int> numbers;
    const int16_t* entries = reinterpret_cast<const int16_t*>(&table);
    for (size_t i = 0; i < count; ++i) {
        if (entries[i] >= 0) numbers.insert(entries[i]);
    }
    return numbers;
}

TEST_F(Indexing, TablesHoldTheirNumbersWithoutGaps) {
    // With negatives left out, a set of count numbers whose largest is count - 1 must be exactly 0
    // to count - 1. The counts follow from combinatorics: 64 * 63 / 2 = 2016 pairs, 48 * 47 / 2 =
    // 1128 pawn pairs, 576 of them up to mirroring, and 17296 / 2 = 8648 pawn triples, since no
    // triple is its own mirror image.
    struct Case {
        const char* name;
        std::set<int> numbers;
        int count;
    } cases[] = {
        {"kkIndex", NumbersIn(kkIndex, 64 * 64), 462},
        {"pairIndex", NumbersIn(pairIndex, 64 * 64), 2016},
        {"pawnPairIndex", NumbersIn(pawnPairIndex, 24 * 48), 576},
        {"pawnPair48", NumbersIn(pawnPair48, 48 * 48), 1128},
        {"pawnTriple48", NumbersIn(pawnTriple48, 48 * 48 * 48), 8648},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int(c.numbers.size()), c.count) << c.name;
        EXPECT_EQ(*c.numbers.rbegin(), c.count - 1) << c.name;
    }
    // Triples a < b < c are numbered C(c,3) + C(b,2) + a. The last one, 61, 62, 63, gives 39711 +
    // 1891 + 61 = 41663, one less than C(64,3).
    EXPECT_EQ(tripleBase[63], 39711);
    EXPECT_EQ(tripleBase[63] + 62 * 61 / 2 + 61, 41664 - 1);
}

TEST_F(Indexing, MaxIndexIsTheProductOfTheFactors) {
    // Factors of the index ranges. Mirroring brings one pawn to four files of six ranks, hence 24;
    // a further pawn may stand on any of 48 squares, since the mirror is already used up.
    const int64_t kk = 462, sq = 64, pair = 2016, triple = 41664, pawn = 24, pawn48 = 48;
    // Looked up by family number, so the order must follow IndexFamily.
    const int64_t expected[FAMILY_COUNT] = {
        kk * sq,                          kk * sq * sq,           kk * sq * sq,
        kk * pair,                        kk * triple,            kk * pair * sq,
        kk * pair * sq,                   kk * sq * sq * sq,      kk * pair * sq,
        kk * sq * sq * sq,                pawn * sq * sq,         pawn * sq * sq * sq,
        pawn * sq * sq * sq,              pawn * pawn48 * sq * sq, 576 * sq * sq,
        pawn * sq * sq * pair,            pawn * sq * sq * sq * sq, 576 * sq * sq * sq,
        pawn * sq * sq * sq * sq,         576 * sq * sq * sq,     pawn * sq * sq * pair,
        pawn * sq * sq * sq * sq,         pawn * pawn48 * sq * sq * sq, pawn * 1128 * sq * sq,
        8648 * sq * sq,
    };
    for (int family = 0; family < FAMILY_COUNT; ++family) {
        EXPECT_EQ(indexFamilies[family].maxIndex, expected[family]) << indexFamilies[family].name;
    }
}

TEST_F(Indexing, WorkedExamples) {
    // The self-test's 3-man position, mirrored to the d-file.
    const int32_t kpkWhite[] = {Square("e1"), Square("e2"), NO_SQUARE};
    const int32_t kpkBlack[] = {Square("e8"), NO_SQUARE};
    // The mirror gives d1, d2 and d8. Pawn d2 has number 23, so the index is (23 * 64 + 3) * 64 +
    // 59 = 94459.
    EXPECT_EQ(indexFamilies[FAMILY_KPK].indexFunction(kpkWhite, kpkBlack), 94459);
    // An index splits into a block and a place within it: 5 * 16384 + 12539 = 94459.
    EXPECT_EQ(94459 / BLOCK_POSITIONS, 5);
    EXPECT_EQ(94459 % BLOCK_POSITIONS, 12539);
    // The 5-man position: no mirror, black pawn d7.
    const int32_t kppkpWhite[] = {Square("e1"), Square("e2"), Square("c2"), NO_SQUARE};
    const int32_t kppkpBlack[] = {Square("d6"), Square("d7"), NO_SQUARE};
    EXPECT_EQ(pawnPair48[43][45], 1119);
    // The black pawn on d7 has number 23 and the white pair 1119: 23 * 1128 + 1119 = 27063, then
    // (27063 * 64 + 4) * 64 + 43 = 110850347 with the kings on e1 and d6.
    EXPECT_EQ(indexFamilies[FAMILY_KPPKP].indexFunction(kppkpWhite, kppkpBlack), 110850347);
    // Pawnless normalisation: a1, d5 against h8 becomes a1, e4 against h8.
    const int32_t kakWhite[] = {Square("a1"), Square("d5"), NO_SQUARE};
    const int32_t kakBlack[] = {Square("h8"), NO_SQUARE};
    EXPECT_EQ(flipType(Square("h8"), Square("a1")), 3);
    // Flip type 3 turns files and ranks over, so d5 (35) becomes e4 (28). Both kings then stand on
    // the long diagonal and e4 is not reflected back to d5.
    EXPECT_EQ(indexFamilies[FAMILY_KAK].indexFunction(kakWhite, kakBlack),
              kkIndex[Square("a1")][Square("h8")] * 64 + Square("e4"));
}

TEST_F(Indexing, PawnNumberingAndAnchors) {
    // White pawns are numbered from the seventh rank down and Black's from the second rank up,
    // four to a rank, so a pawn about to promote has a low number for either side.
    EXPECT_EQ(whitePawn24(Square("a2")), 20);
    EXPECT_EQ(whitePawn24(Square("d7")), 3);
    EXPECT_EQ(whitePawn24(Square("a7")), 0);
    EXPECT_EQ(blackPawn24(Square("d7")), 23);
    EXPECT_EQ(blackPawn24(Square("a2")), 0);
    struct Case {
        // In these cases the pawn on the higher rank is the anchor. On equal ranks it is the one
        // nearer the edge, and between mirror images the one on files a to d.
        const char *p, *q, *anchor;
    } cases[] = {{"g7", "b7", "b7"}, {"b7", "g7", "b7"}, {"e5", "c5", "c5"}, {"c5", "e5", "c5"},
                 {"a2", "h3", "h3"}, {"d4", "d6", "d6"}, {"h2", "a2", "a2"}};
    for (const Case& c : cases) {
        int anchor, other;
        pawnAnchor(Square(c.p), Square(c.q), &anchor, &other);
        EXPECT_EQ(anchor, Square(c.anchor)) << c.p << " " << c.q;
        // The anchor is already known to be one of the two pawns, so an equal XOR proves that
        // other is the remaining one.
        EXPECT_EQ(anchor ^ other, Square(c.p) ^ Square(c.q));
    }
}

TEST_F(Indexing, HFilePawnIsIndexedAsTheMirroredAFilePosition) {
    const int32_t hWhite[] = {Square("g1"), Square("h4"), NO_SQUARE};
    const int32_t hBlack[] = {Square("c6"), NO_SQUARE};
    const int32_t aWhite[] = {Square("b1"), Square("a4"), NO_SQUARE};
    const int32_t aBlack[] = {Square("f6"), NO_SQUARE};
    IndexFunction kpk = indexFamilies[FAMILY_KPK].indexFunction;
    EXPECT_EQ(kpk(hWhite, hBlack), kpk(aWhite, aBlack));
    // The pawn is the most significant part, then White's king, then Black's.
    EXPECT_EQ(kpk(aWhite, aBlack), (whitePawn24(Square("a4")) * 64 + Square("b1")) * 64 + Square("f6"));
}

// Positions outside an index function's domain fail with -1.
TEST_F(Indexing, RejectsPositionsOutsideTheDomain) {
    // Squares are listed king first, then pieces in family order. The cases cover kings that touch
    // or coincide, identical pieces on one square, and pawns on the first or last rank.
    struct Case {
        IndexFamily family;
        std::vector<const char*> white, black;
    } cases[] = {
        {FAMILY_KAK, {"d4", "a1"}, {"e5"}},                 // kings touch
        {FAMILY_KAKB, {"c3", "a1", }, {"c3", "h8"}},        // kings on one square
        {FAMILY_KABCK, {"h1", "a1", "a2", "a3"}, {"g2"}},   // kings touch
        {FAMILY_KAAK, {"a1", "d4", "d4"}, {"h8"}},
        {FAMILY_KAABK, {"a1", "d4", "d4", "e5"}, {"h8"}},
        {FAMILY_KABBK, {"a1", "e5", "d4", "d4"}, {"h8"}},
        {FAMILY_KAAKB, {"a1", "d4", "d4"}, {"h8", "e5"}},
        {FAMILY_KAAAK, {"a1", "d4", "e5", "d4"}, {"h8"}},
        {FAMILY_KAAAK, {"a1", "c4", "c4", "c4"}, {"h8"}},
        {FAMILY_KPK, {"a1", "e1"}, {"h8"}},                 // pawn on the first rank
        {FAMILY_KPK, {"a1", "e8"}, {"h8"}},
        {FAMILY_KAKP, {"a1", "d4"}, {"h8", "c1"}},
        {FAMILY_KPKP, {"a1", "e4"}, {"h8", "c8"}},
        {FAMILY_KPPK, {"a1", "e4", "b8"}, {"h8"}},
        {FAMILY_KAPPK, {"a1", "d5", "e4", "h1"}, {"h8"}},
        {FAMILY_KPPKA, {"a1", "a8", "e4"}, {"h8", "d5"}},
        {FAMILY_KAAPK, {"a1", "c3", "c3", "e4"}, {"h8"}},   // two rooks on one square
        {FAMILY_KAAKP, {"a1", "c3", "c3"}, {"h8", "e4"}},
        {FAMILY_KPPKP, {"a1", "e4", "f4"}, {"h8", "g1"}},
        {FAMILY_KPPPK, {"a1", "e4", "f4", "g8"}, {"h8"}},
        {FAMILY_KPPPK, {"a1", "c4", "c4", "b2"}, {"h8"}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> white, black;
        for (const char* s : c.white) white.push_back(Square(s));
        for (const char* s : c.black) black.push_back(Square(s));
        // Index functions take lists that end with NO_SQUARE.
        white.push_back(NO_SQUARE);
        black.push_back(NO_SQUARE);
        EXPECT_EQ(indexFamilies[c.family].indexFunction(white.data(), black.data()), -1)
            << indexFamilies[c.family].name << " " << c.white[1];
    }
}

// The pieces of a family after the kings: letters a, b, c for pieces (equal
// letters are identical pieces), p for pawns.
struct FamilyLayout {
    IndexFamily family;
    const char* white;
    const char* black;
};

// Equal letters must stand side by side, because Encode sorts neighbouring pieces of one kind and
// would miss separated ones.
constexpr FamilyLayout layouts[FAMILY_COUNT] = {
    {FAMILY_KAK, "a", ""},      {FAMILY_KAKB, "a", "b"},    {FAMILY_KABK, "ab", ""},    {FAMILY_KAAK, "aa", ""},
    {FAMILY_KAAAK, "aaa", ""},  {FAMILY_KAABK, "aab", ""},  {FAMILY_KABBK, "abb", ""},  {FAMILY_KABCK, "abc", ""},
    {FAMILY_KAAKB, "aa", "b"},  {FAMILY_KABKC, "ab", "c"},  {FAMILY_KPK, "p", ""},      {FAMILY_KAPK, "ap", ""},
    {FAMILY_KAKP, "a", "p"},    {FAMILY_KPKP, "p", "p"},    {FAMILY_KPPK, "pp", ""},    {FAMILY_KAAPK, "aap", ""},
    {FAMILY_KABPK, "abp", ""},  {FAMILY_KAPPK, "app", ""},  {FAMILY_KAPKB, "ap", "b"},  {FAMILY_KPPKA, "pp", "a"},
    {FAMILY_KAAKP, "aa", "p"},  {FAMILY_KABKP, "ab", "p"},  {FAMILY_KAPKP, "ap", "p"},  {FAMILY_KPPKP, "pp", "p"},
    {FAMILY_KPPPK, "ppp", ""},
};

// A position of a family: squares in list order, White's king and pieces
// first, then Black's.
struct FamilyPosition {
    const FamilyLayout* layout;
    int count;
    // Up to five pieces, both kings included.
    int squares[5];
};

bool Pawnless(const FamilyLayout& layout) {
    return std::strchr(layout.white, 'p') == nullptr && std::strchr(layout.black, 'p') == nullptr;
}

// Place 0 is White's king and place whiteCount is Black's. For "ab" against "c" the kinds are k,
// a, b, k, c: whiteCount is 3, so place 4 reads black[0].
char KindAt(const FamilyLayout& layout, int i) {
    int whiteCount = 1 + int(std::strlen(layout.white));
    if (i == 0 || i == whiteCount) return 'k';
    return i < whiteCount ? layout.white[i - 1] : layout.black[i - whiteCount - 1];
}

bool Valid(const FamilyPosition& p) {
    int whiteCount = 1 + int(std::strlen(p.layout->white));
    int wk = p.squares[0], bk = p.squares[whiteCount];
    // Refuses touching kings and kings on one square, as both distances are then at most 1.
    if (std::abs(wk % 8 - bk % 8) <= 1 && std::abs(wk / 8 - bk / 8) <= 1) return false;
    for (int i = 0; i < p.count; ++i) {
        // Squares 8 to 55 are the second to seventh ranks.
        if (KindAt(*p.layout, i) == 'p' && (p.squares[i] < 8 || p.squares[i] > 55)) return false;
        for (int j = i + 1; j < p.count; ++j) {
            if (p.squares[i] == p.squares[j]) return false;
        }
    }
    return true;
}

int32_t IndexOf(const FamilyPosition& p) {
    int whiteCount = 1 + int(std::strlen(p.layout->white));
    // Room for five squares and the end marker.
    int32_t white[6], black[6];
    int w = 0, b = 0;
    for (int i = 0; i < p.count; ++i) (i < whiteCount ? white[w++] : black[b++]) = p.squares[i];
    white[w] = black[b] = NO_SQUARE;
    return indexFamilies[p.layout->family].indexFunction(white, black);
}

// The board symmetries: the first two keep the pawns' direction.
int Transform(int square, int symmetry) {
    // Bit 1 mirrors the files, bit 2 the ranks, and bit 4 then swaps file and rank; the eight
    // combinations are all symmetries of the board. Symmetry 5 takes b1 to g1 and then to a7.
    if (symmetry & 1) square ^= 7;
    if (symmetry & 2) square ^= 56;
    if (symmetry & 4) square = (square % 8) * 8 + square / 8;
    return square;
}

FamilyPosition Transformed(const FamilyPosition& p, int symmetry) {
    FamilyPosition t = p;
    for (int i = 0; i < p.count; ++i) t.squares[i] = Transform(p.squares[i], symmetry);
    return t;
}

// Squares packed six bits each, identical pieces of a side in ascending order.
uint32_t Encode(const FamilyPosition& p) {
    int squares[5];
    std::copy(p.squares, p.squares + p.count, squares);
    // Swapping identical pieces does not make a new position, so their squares are sorted. The
    // inner loop stops at the first other kind, and Black's king separates the pawns of the two
    // sides.
    for (int i = 0; i < p.count; ++i) {
        for (int j = i + 1; j < p.count && KindAt(*p.layout, j) == KindAt(*p.layout, i); ++j) {
            if (squares[j] < squares[i]) std::swap(squares[i], squares[j]);
        }
    }
    uint32_t code = 0;
    // Five squares take 30 bits, so the code fits.
    for (int i = 0; i < p.count; ++i) code = code * 64 + uint32_t(squares[i]);
    return code;
}

// Pawns have a direction, so with pawns on the board just the identity and the file mirror remain.
int SymmetryCount(const FamilyLayout& layout) { return Pawnless(layout) ? 8 : 2; }

// The smallest code among all symmetric images. Two positions get the same result exactly when one
// is an image of the other.
uint32_t Canonical(const FamilyPosition& p) {
    uint32_t best = Encode(p);
    for (int symmetry = 1; symmetry < SymmetryCount(*p.layout); ++symmetry) {
        best = std::min(best, Encode(Transformed(p, symmetry)));
    }
    return best;
}

// With both kings on the long diagonal after normalisation, a pawnless
// position and its reflection in that diagonal are stored apart.
bool KingsOnDiagonalAfterNormalising(const FamilyPosition& p) {
    int whiteCount = 1 + int(std::strlen(p.layout->white));
    // The flips are decided by the kings, Black's first, and then applied to both.
    int flags = flipType(p.squares[whiteCount], p.squares[0]);
    int bk = ApplyFlips(p.squares[whiteCount], flags), wk = ApplyFlips(p.squares[0], flags);
    return bk % 8 == bk / 8 && wk % 8 == wk / 8;
}

// Two white pawns that are each other's file mirror decide no mirror, so the
// position and its mirror image are stored apart as well.
bool PawnPairMirrorsItself(const FamilyPosition& p) {
    int first = -1;
    // Stops at Black's king, so a black pawn is not compared. Each later white pawn is held
    // against the first: b7 (49) and g7 (54) match, since 54 ^ 7 = 49.
    for (int i = 1; i < p.count && KindAt(*p.layout, i) != 'k'; ++i) {
        if (KindAt(*p.layout, i) != 'p') continue;
        if (first < 0) first = p.squares[i];
        else if ((p.squares[i] ^ 7) == first) return true;
    }
    return false;
}

// Checks one position: its index lies in range, its symmetric images share
// it, and no position of another symmetry class had it before.
template <typename Owners>
void CheckPosition(const FamilyPosition& p, Owners& owners, int* failures) {
    // Stops reporting after six failures, so one broken family does not flood the log.
    if (*failures > 5) return;
    int32_t index = IndexOf(p);
    const char* name = indexFamilies[p.layout->family].name;
    if (index < 0 || index >= indexFamilies[p.layout->family].maxIndex) {
        ADD_FAILURE() << name << " index " << index << " out of range";
        ++*failures;
        return;
    }
    // A tie lifts just the demand that images share the index. Range and distinctness are still
    // checked, and one class may then own two indices.
    bool tie = Pawnless(*p.layout) ? KingsOnDiagonalAfterNormalising(p) : PawnPairMirrorsItself(p);
    for (int symmetry = 1; symmetry < SymmetryCount(*p.layout) && !tie; ++symmetry) {
        if (IndexOf(Transformed(p, symmetry)) != index) {
            ADD_FAILURE() << name << " symmetry " << symmetry << " changes index " << index;
            ++*failures;
        }
    }
    // The added 1 keeps 0 free to mean that no position has had this index yet. Both a zero-filled
    // vector and a new map entry start that way.
    uint32_t canonical = Canonical(p) + 1;
    uint32_t& owner = owners[index];
    if (owner != 0 && owner != canonical) {
        ADD_FAILURE() << name << " index " << index << " shared by distinct positions";
        ++*failures;
    }
    owner = canonical;
}

// Counts like an odometer with the last square turning fastest: 0, 0, 63 is followed by 0, 1, 0.
// Returns false once all squares have wrapped back to zero.
bool NextSquares(FamilyPosition& p) {
    for (int i = p.count - 1; i >= 0; --i) {
        if (++p.squares[i] < 64) return true;
        p.squares[i] = 0;
    }
    return false;
}

class FamilyIndexing : public Indexing, public ::testing::WithParamInterface<FamilyLayout> {};

// Three-piece families are checked over every position, the larger ones
// over a large random sample.
TEST_P(FamilyIndexing, IndexesAreInRangeSymmetricAndDistinct) {
    // The empty braces set the squares to zero, where the full enumeration has to start.
    FamilyPosition p = {&GetParam(), 2 + int(std::strlen(GetParam().white) + std::strlen(GetParam().black)), {}};
    int failures = 0;
    if (p.count == 3) {
        // With 64 * 64 * 64 positions to visit, a slot for each index is affordable. The larger
        // families have up to hundreds of millions of indices, so a map holds just those that were
        // met.
        std::vector<uint32_t> owners(size_t(indexFamilies[p.layout->family].maxIndex), 0);
        do {
            if (Valid(p)) CheckPosition(p, owners, &failures);
        } while (NextSquares(p) && failures <= 5);
    } else {
        std::unordered_map<int32_t, uint32_t> owners;
        // The fixed seed makes a failure repeatable.
        std::mt19937 random(12345);
        for (int sample = 0; sample < 200000 && failures <= 5;) {
            for (int i = 0; i < p.count; ++i) p.squares[i] = int(random() % 64);
            // An invalid draw is not counted, so 200000 valid positions are checked unless
            // failures stop the loop.
            if (!Valid(p)) continue;
            CheckPosition(p, owners, &failures);
            ++sample;
        }
    }
    EXPECT_EQ(failures, 0);
}

// Family names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(AllFamilies, FamilyIndexing, ::testing::ValuesIn(layouts),
                         [](const auto& testInfo) { return std::string(indexFamilies[testInfo.param.family].name); });

}  // namespace
