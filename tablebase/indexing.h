// Position indexing: the numbering tables and one index function per family
// of endgames. The numbering is the tablebase files' own, bit for bit.
#pragma once

#include <cstdint>

namespace egtb {

// An index function takes the normalised square lists of White and Black
// (king first, pieces from strongest to weakest, ended by 64) and returns
// the position index, or -1 when the position cannot be indexed.
using IndexFunction = int32_t (*)(const int32_t* white, const int32_t* black);

enum IndexFamily {
    FAMILY_KAK, FAMILY_KAKB, FAMILY_KABK, FAMILY_KAAK, FAMILY_KAAAK, FAMILY_KAABK, FAMILY_KABBK, FAMILY_KABCK,
    FAMILY_KAAKB, FAMILY_KABKC, FAMILY_KPK, FAMILY_KAPK, FAMILY_KAKP, FAMILY_KPKP, FAMILY_KPPK, FAMILY_KAAPK,
    FAMILY_KABPK, FAMILY_KAPPK, FAMILY_KAPKB, FAMILY_KPPKA, FAMILY_KAAKP, FAMILY_KABKP, FAMILY_KAPKP,
    FAMILY_KPPKP, FAMILY_KPPPK, FAMILY_COUNT
};

struct IndexFamilyEntry {
    const char* name;
    IndexFunction indexFunction;
    int32_t maxIndex;
};

extern const IndexFamilyEntry indexFamilies[FAMILY_COUNT];

// Numbering tables; entries without a number hold -1.
extern uint8_t flipTable[64][64];
extern int16_t kkIndex[64][64];
extern int16_t pairIndex[64][64];
extern int32_t tripleBase[64];
extern int16_t pawnPairIndex[24][48];
extern int16_t pawnPair48[48][48];
extern int16_t pawnTriple48[48][48][48];

// Builds every numbering table, in the order each depends on the last.
void BuildIndexTables();

// Symmetry flags that bring reference square r into the triangle a1-d1-d4
// (and o on or below the diagonal when r is on it): 1 file mirror, 2 rank
// mirror, 4 transpose.
int flipType(int r, int o);
int ApplyFlips(int square, int flags);
// The anchor of two white pawns: the one nearer the eighth rank, then the
// one farther from the centre files, then the lower square.
void pawnAnchor(int p, int q, int* anchor, int* other);
int whitePawn24(int square);
int blackPawn24(int square);

// Normalised number of the king pair (black king the reference), or -1 when
// the kings touch or coincide.
int32_t KingPairIndex(int whiteKing, int blackKing);

}  // namespace egtb
