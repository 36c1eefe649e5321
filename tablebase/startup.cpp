// The service's settings, and its start-up with the three test probes; the
// last probe decides whether tablebases are available.
#include <cstdio>
#include <cstdlib>

#include "tablebase/egtb.h"
#include "tablebase/probe.h"

namespace egtb {
namespace {

// One start-up position in the parallel-list form egtbProbePosition takes. The arrays have room
// for three white and two black pieces plus the end marker that every list needs.
struct TestProbe {
    const char* header;
    int sideToMove;
    int32_t whiteSquares[4];
    uint8_t whitePieces[4];
    int32_t blackSquares[3];
    uint8_t blackPieces[3];
};

// Each value is file + 8 * rank, counting from 0: E2 is 4 + 8 * 1 = 12, D7 is 3 + 8 * 6 = 51.
constexpr int E1 = 4, E2 = 12, C2 = 10, E8 = 60, B4 = 25, A5 = 32, D6 = 43, D7 = 51;

// The header is only logged, so its position and the lists beside it must be kept in step by hand.
constexpr TestProbe testProbes[3] = {
    {"\n3-man test -- 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n", 0, {E1, E2, NO_SQUARE}, {PC_KING, PC_PAWN, PC_NONE},
     {E8, NO_SQUARE}, {PC_KING, PC_NONE}},
    {"4-man test -- 8/8/8/p7/1k6/8/4P3/4K3 b - - 0 1\n", 1, {E1, E2, NO_SQUARE}, {PC_KING, PC_PAWN, PC_NONE},
     {B4, A5, NO_SQUARE}, {PC_KING, PC_PAWN, PC_NONE}},
    {"5-man test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\n", 1, {E1, E2, C2, NO_SQUARE},
     {PC_KING, PC_PAWN, PC_PAWN, PC_NONE}, {D6, D7, NO_SQUARE}, {PC_KING, PC_PAWN, PC_NONE}},
};

// The report line of a successful probe; nullptr for an info that no probe
// can give.
const char* ResultFormat(uint32_t info, int sideToMove) {
    // Mates are absolute, so the side to move only picks the wording: INFO_WHITE_MATES with Black
    // to move reads "Black is mated". The draw line has no %u, and snprintf ignores the spare
    // argument.
    if (info == INFO_DRAW) return "Draw\n";
    if (info == INFO_WHITE_MATES) return sideToMove == 0 ? "White mates, plies=%u\n" : "Black is mated, plies=%u\n";
    if (info == INFO_BLACK_MATES) return sideToMove == 1 ? "Black mates, plies=%u\n" : "White is mated, plies=%u\n";
    return nullptr;
}

}  // namespace
}  // namespace egtb

using namespace egtb;

int egtbcompressiontype = 4;
char egtbfolder[EGTB_FOLDER_SIZE];

int egtbSelfTest(void (*log)(const char* line)) { return egtbStartService(egtbfolder, egtbcompressiontype, log); }

int egtbStartService(const char* folders, int scheme, void (*logLine)(const char* text)) {
    // The order matters: egtbInit opens the catalogue from the folder list built here, and the
    // probes below go through the cache.
    egtbBuildFolderList(folders);
    egtbInit(scheme);
    egtbCacheInit();
    for (const TestProbe& probe : testProbes) {
        logLine(probe.header);
        uint32_t info;
        uint32_t plies;
        // Each pass overwrites the flag, so an earlier failure does not count if the last probe
        // succeeds. PROBE_HARD lets the probe read blocks that are not cached yet.
        egtbAvailable = egtbProbePosition(probe.sideToMove, NO_SQUARE, probe.whiteSquares, probe.blackSquares,
                                          probe.whitePieces, probe.blackPieces, PROBE_HARD, &info, &plies);
        if (!egtbAvailable) {
            logLine("Tablebase info not available\n\n");
            continue;
        }
        const char* format = ResultFormat(info, probe.sideToMove);
        if (format == nullptr) {
            logLine("FATAL ERROR, This should never be reached\n");
            std::exit(1);
        }
        char line[96];
        std::snprintf(line, sizeof line, format, plies);
        logLine("Gaviota Tablebases found, sample position shows ");
        logLine(line);
        logLine("\n");
    }
    return egtbAvailable ? 0 : 1;
}
