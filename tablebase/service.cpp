// The tablebase service: start-up, the core probe, the engine's score
// wrapper and shutdown.
#include <cstdio>
#include <cstring>

#include "board/position.h"
#include "tablebase/egtb.h"
#include "tablebase/probe.h"

int egtbAvailable = 0;
std::vector<std::string> egtbFolderList;

namespace egtb {
namespace {

// The probe cells of the score wrapper: the last conversion and its result.
int32_t probeWhiteSquares[MAX_SIDE_PIECES + 1];
int32_t probeBlackSquares[MAX_SIDE_PIECES + 1];
uint8_t probeWhitePieces[MAX_SIDE_PIECES + 1];
uint8_t probeBlackPieces[MAX_SIDE_PIECES + 1];
int probeSideToMove;
int probeEpSquare;
uint32_t probeInfo;
uint32_t probePlies;

int ProbeFail(uint32_t* info, uint32_t* plies) {
    *info = INFO_ILLEGAL;
    *plies = 0;
    return 0;
}

int KingsAdjacentOrEqual(int a, int b) {
    int fileDistance = (a & 7) - (b & 7);
    int rankDistance = (a >> 3) - (b >> 3);
    return fileDistance >= -1 && fileDistance <= 1 && rankDistance >= -1 && rankDistance <= 1;
}

// Fills the probe cells from searchPosition; 0 when a side has more pieces
// than a probe takes.
int ConvertSearchPosition() {
    probeSideToMove = searchSide == WHITE ? 0 : 1;
    int epPawn = searchPosition.epPawnSquare();
    if (epPawn == ::NO_SQUARE) {
        probeEpSquare = NO_SQUARE;
    } else {
        int row = RowOf(epPawn) + (probeSideToMove == 0 ? -1 : 1);
        probeEpSquare = FileOf(epPawn) + 8 * (7 - row);
    }
    int whiteCount = 0;
    int blackCount = 0;
    for (int square = 0; square < SCAN_END; square = NextSquare(square)) {
        int cell = searchPosition.cell[square];
        if (cell == 0) continue;
        int square64 = FileOf(square) + 8 * (7 - RowOf(square));
        uint8_t code = uint8_t(6 - TypeOf(cell));
        if (ColourOf(cell) == WHITE) {
            if (whiteCount == MAX_SIDE_PIECES) return 0;
            probeWhiteSquares[whiteCount] = square64;
            probeWhitePieces[whiteCount++] = code;
        } else {
            if (blackCount == MAX_SIDE_PIECES) return 0;
            probeBlackSquares[blackCount] = square64;
            probeBlackPieces[blackCount++] = code;
        }
    }
    probeWhiteSquares[whiteCount] = NO_SQUARE;
    probeWhitePieces[whiteCount] = PC_NONE;
    probeBlackSquares[blackCount] = NO_SQUARE;
    probeBlackPieces[blackCount] = PC_NONE;
    return 1;
}

}  // namespace
}  // namespace egtb

using namespace egtb;

int egtbProbePosition(int sideToMove, int epSquare, const int32_t* whiteSquares, const int32_t* blackSquares,
                      const uint8_t* whitePieces, const uint8_t* blackPieces, int probeType, uint32_t* info,
                      uint32_t* plies) {
    (void)sideToMove;
    (void)epSquare;
    (void)probeType;
    if (whitePieces[0] != PC_NONE && whitePieces[1] == PC_NONE && blackPieces[0] != PC_NONE &&
        blackPieces[1] == PC_NONE) {
        *info = KingsAdjacentOrEqual(whiteSquares[0], blackSquares[0]) ? INFO_ILLEGAL : INFO_DRAW;
        *plies = 0;
        return 1;
    }
    return ProbeFail(info, plies);
}

int egtbProbeScore(int cacheOnly) {
    if (!egtbAvailable) return -1;
    if (!ConvertSearchPosition()) return 1;
    if (!egtbProbePosition(probeSideToMove, probeEpSquare, probeWhiteSquares, probeBlackSquares, probeWhitePieces,
                           probeBlackPieces, cacheOnly ? PROBE_SOFT : PROBE_HARD, &probeInfo, &probePlies)) {
        return 1;
    }
    int whiteToMove = probeSideToMove == 0;
    int mate = 32767 - int(probePlies);
    switch (probeInfo) {
        case INFO_DRAW:
            return 0;
        case INFO_WHITE_MATES:
            return whiteToMove ? mate : -mate;
        case INFO_BLACK_MATES:
            return whiteToMove ? -mate : mate;
        default:
            std::printf("FATAL ERROR, This should never be reached\n");
            return 1;
    }
}

void egtbBuildFolderList(const char* setting) {
    egtbFolderList.clear();
    std::string text(setting);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) egtbFolderList.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void egtbInit(int scheme) { (void)scheme; }

void egtbCacheInit() {}

void egtbShutdown() { egtbFolderList.clear(); }
