// Fuzz target: the tablebase file reader on an arbitrary file. Input: one
// byte choosing the scheme, one the three-piece endgame, four probes of
// four bytes (white king, black king, the other piece, side to move), then
// the file itself. The file is written into a private folder under the
// endgame's name for the scheme, the catalogue is opened on that folder with
// a two-block cache, and each position is probed hard and then soft.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tablebase/cache.h"
#include "tablebase/catalogue.h"
#include "tablebase/indexing.h"
#include "tablebase/probe.h"

namespace {

using namespace egtb;

constexpr int SCHEMES[] = {0, 1, 2, 3, 4, 7, 9};
constexpr size_t SCHEME_COUNT = sizeof SCHEMES / sizeof SCHEMES[0];
// The three-piece endgames, by their piece code beside the two kings.
constexpr uint8_t ENDGAME_PIECES[] = {PC_QUEEN, PC_ROOK, PC_BISHOP, PC_KNIGHT, PC_PAWN};
constexpr size_t THREE_PIECE_ENDGAMES = sizeof ENDGAME_PIECES;
constexpr size_t PROBES = 4;
constexpr size_t PROBE_BYTES = 4;
constexpr size_t PREFIX_SIZE = 2 + PROBES * PROBE_BYTES;

std::string folder;

void Probe(const uint8_t* bytes, uint8_t piece) {
    const int32_t whiteSquares[3] = {bytes[0] % 64, bytes[2] % 64, NO_SQUARE};
    const int32_t blackSquares[2] = {bytes[1] % 64, NO_SQUARE};
    const uint8_t whitePieces[3] = {PC_KING, piece, PC_NONE};
    const uint8_t blackPieces[2] = {PC_KING, PC_NONE};
    for (int probeType : {PROBE_HARD, PROBE_SOFT}) {
        uint32_t info = INFO_UNKNOWN;
        uint32_t plies = 0;
        int found = egtbProbePosition(bytes[3] & 1, NO_SQUARE, whiteSquares, blackSquares, whitePieces, blackPieces,
                                      probeType, &info, &plies);
        if (found) {
            FUZZ_REQUIRE(info == INFO_DRAW || info == INFO_WHITE_MATES || info == INFO_BLACK_MATES ||
                         info == INFO_ILLEGAL);
        } else {
            FUZZ_REQUIRE(info == INFO_ILLEGAL && plies == 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzz::MakeTempFolder("tablebase");
    BuildIndexTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < PREFIX_SIZE) return 0;
    int scheme = SCHEMES[data[0] % SCHEME_COUNT];
    size_t endgame = data[1] % THREE_PIECE_ENDGAMES;
    std::string path = folder + "/" + endgameCatalogue[endgame].name + FileSuffix(scheme);
    fuzz::WriteFile(path, data + PREFIX_SIZE, size - PREFIX_SIZE);

    OpenCatalogue({folder}, scheme);
    cacheInit(2 * SLOT_BYTES);
    for (size_t probe = 0; probe < PROBES; ++probe) Probe(data + 2 + probe * PROBE_BYTES, ENDGAME_PIECES[endgame]);
    cacheFree();
    CloseCatalogue();
    unlink(path.c_str());
    return 0;
}
