// The tablebase service: start-up, the core probe, the engine's score
// wrapper and shutdown.
#include <algorithm>
#include <utility>

#include "board/position.h"
#include "tablebase/cache.h"
#include "tablebase/catalogue.h"
#include "tablebase/egtb.h"
#include "tablebase/indexing.h"
#include "tablebase/probe.h"

int egtbAvailable = 0;
std::vector<std::string> egtbFolderList;

namespace egtb {
namespace {

// The probe cells of the score wrapper: the last conversion and its result,
// one set for each search thread.
thread_local int32_t probeWhiteSquares[MAX_SIDE_PIECES + 1];
thread_local int32_t probeBlackSquares[MAX_SIDE_PIECES + 1];
thread_local uint8_t probeWhitePieces[MAX_SIDE_PIECES + 1];
thread_local uint8_t probeBlackPieces[MAX_SIDE_PIECES + 1];
thread_local int probeSideToMove;
thread_local int probeEpSquare;
thread_local uint32_t probeInfo;
thread_local uint32_t probePlies;

// Working copies of both sides' lists, sorted and possibly colour-exchanged.
struct ProbeLists {
    int32_t whiteSquares[MAX_SIDE_PIECES + 1];
    int32_t blackSquares[MAX_SIDE_PIECES + 1];
    uint8_t whitePieces[MAX_SIDE_PIECES + 1];
    uint8_t blackPieces[MAX_SIDE_PIECES + 1];
};

int ProbeFail(uint32_t* info, uint32_t* plies) {
    *info = INFO_ILLEGAL;
    *plies = 0;
    return 0;
}

// Copies one side's lists; 0 when the side lists more pieces than a probe
// takes or a square off the board. Returns the number of pieces otherwise.
int CopySide(const int32_t* squares, const uint8_t* pieces, int32_t* squareCopy, uint8_t* pieceCopy) {
    int count = 0;
    for (; pieces[count] != PC_NONE; ++count) {
        if (count == MAX_SIDE_PIECES || squares[count] < 0 || squares[count] >= NO_SQUARE) return 0;
        squareCopy[count] = squares[count];
        pieceCopy[count] = pieces[count];
    }
    squareCopy[count] = NO_SQUARE;
    pieceCopy[count] = PC_NONE;
    return count;
}

// King first, then queens, rooks, bishops, knights and pawns.
void SortSide(int32_t* squares, uint8_t* pieces) {
    for (int p = 0; pieces[p] != PC_NONE; ++p) {
        for (int q = p + 1; pieces[q] != PC_NONE; ++q) {
            if (pieces[q] <= pieces[p]) continue;
            std::swap(pieces[p], pieces[q]);
            std::swap(squares[p], squares[q]);
        }
    }
}

// Copies one side's lists with the board turned upside down.
void CopyMirrored(const int32_t* squares, const uint8_t* pieces, int32_t* squareCopy, uint8_t* pieceCopy) {
    int i = 0;
    for (; pieces[i] != PC_NONE; ++i) {
        squareCopy[i] = squares[i] ^ 56;
        pieceCopy[i] = pieces[i];
    }
    squareCopy[i] = NO_SQUARE;
    pieceCopy[i] = PC_NONE;
}

// Turns the position upside down with the colours exchanged, so that the
// side with the stronger material becomes White.
void ExchangeColours(ProbeLists& lists) {
    ProbeLists exchanged;
    CopyMirrored(lists.blackSquares, lists.blackPieces, exchanged.whiteSquares, exchanged.whitePieces);
    CopyMirrored(lists.whiteSquares, lists.whitePieces, exchanged.blackSquares, exchanged.blackPieces);
    lists = exchanged;
}

PackedResult ExchangeMateSides(PackedResult value) {
    uint32_t info = value % 8;
    if (info == INFO_WHITE_MATES) return PackedResult(value + 1);
    if (info == INFO_BLACK_MATES) return PackedResult(value - 1);
    return value;
}

// Folds every en-passant capture of the side to move into best. Returns 0
// when a probe of a position after a capture fails.
int CombineEnPassant(ProbeLists& lists, int sideToMove, int epSquare, int probeType, PackedResult* best) {
    int32_t* moverSquares = sideToMove == 0 ? lists.whiteSquares : lists.blackSquares;
    const uint8_t* moverPieces = sideToMove == 0 ? lists.whitePieces : lists.blackPieces;
    int32_t* opponentSquares = sideToMove == 0 ? lists.blackSquares : lists.whiteSquares;
    uint8_t* opponentPieces = sideToMove == 0 ? lists.blackPieces : lists.whitePieces;
    int advanced = epSquare ^ 8;
    int captured = 0;
    while (opponentSquares[captured] != NO_SQUARE && opponentSquares[captured] != advanced) ++captured;
    if (opponentSquares[captured] == NO_SQUARE) return 1;
    const ProbeLists saved = lists;
    int file = advanced & 7;
    for (int i = 0; moverPieces[i] != PC_NONE; ++i) {
        int square = moverSquares[i];
        bool beside = (file != 7 && square == advanced + 1) || (file != 0 && square == advanced - 1);
        if (moverPieces[i] != PC_PAWN || !beside) continue;
        moverSquares[i] = epSquare;
        for (int j = captured; opponentPieces[j] != PC_NONE; ++j) {
            opponentSquares[j] = opponentSquares[j + 1];
            opponentPieces[j] = opponentPieces[j + 1];
        }
        uint32_t info;
        uint32_t plies;
        int found = egtbProbePosition(sideToMove ^ 1, NO_SQUARE, lists.whiteSquares, lists.blackSquares,
                                      lists.whitePieces, lists.blackPieces, probeType, &info, &plies);
        lists = saved;
        if (!found) return 0;
        *best = choose(sideToMove, oneMore(PackResult(info, plies)), *best);
    }
    return 1;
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

PackedResult oneMore(PackedResult value) {
    uint32_t info = value % 8;
    bool mate = info == 1 || info == 2 || info == 5 || info == 6;
    return mate ? PackedResult(value + 8) : value;
}

PackedResult choose(int sideToMove, PackedResult a, PackedResult b) {
    // Which candidate wins for White, by the infos of a and b.
    constexpr int pick[16] = {0, 3, 0, 0, 0, 1, 0, 0, 3, 3, 2, 0, 3, 3, 3, 0};
    if (a == INFO_ILLEGAL) return b;
    if (b == INFO_ILLEGAL) return a;
    const PackedResult candidates[4] = {a, std::min(a, b), std::max(a, b), b};
    int choice = pick[(a % 4) * 4 + b % 4];
    return candidates[sideToMove == 0 ? choice : choice ^ 3];
}

}  // namespace egtb

using namespace egtb;

int egtbProbePosition(int sideToMove, int epSquare, const int32_t* whiteSquares, const int32_t* blackSquares,
                      const uint8_t* whitePieces, const uint8_t* blackPieces, int probeType, uint32_t* info,
                      uint32_t* plies) {
    ProbeLists lists;
    int whiteCount = CopySide(whiteSquares, whitePieces, lists.whiteSquares, lists.whitePieces);
    int blackCount = CopySide(blackSquares, blackPieces, lists.blackSquares, lists.blackPieces);
    bool validSide = sideToMove == 0 || sideToMove == 1;
    bool validEp = epSquare >= 0 && epSquare <= egtb::NO_SQUARE;
    if (whiteCount == 0 || blackCount == 0 || !validSide || !validEp) return ProbeFail(info, plies);
    if (whiteCount == 1 && blackCount == 1) {
        *info = KingPairIndex(lists.whiteSquares[0], lists.blackSquares[0]) < 0 ? INFO_ILLEGAL : INFO_DRAW;
        *plies = 0;
        return 1;
    }
    SortSide(lists.whiteSquares, lists.whitePieces);
    SortSide(lists.blackSquares, lists.blackPieces);
    int id = findEndgame(lists.whitePieces, lists.blackPieces);
    bool exchanged = false;
    if (id < 0) {
        id = findEndgame(lists.blackPieces, lists.whitePieces);
        if (id < 0) return ProbeFail(info, plies);
        exchanged = true;
        ExchangeColours(lists);
        if (epSquare != egtb::NO_SQUARE) epSquare ^= 56;
        sideToMove ^= 1;
    }
    int32_t index = endgameCatalogue[id].indexFunction(lists.whiteSquares, lists.blackSquares);
    PackedResult packed;
    if (!lookupPosition(id, sideToMove, index, probeType, &packed)) return ProbeFail(info, plies);
    if (epSquare != egtb::NO_SQUARE && !CombineEnPassant(lists, sideToMove, epSquare, probeType, &packed)) {
        return ProbeFail(info, plies);
    }
    if (exchanged) packed = ExchangeMateSides(packed);
    *plies = packed / 8;
    *info = packed % 8;
    return 1;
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
            // INFO_ILLEGAL, the only other answer a probe gives: a position no
            // game reaches has no score. Nothing is printed, since the callers'
            // output (the "eval" line) goes to the controller.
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

void egtbInit(int scheme) {
    BuildIndexTables();
    OpenCatalogue(egtbFolderList, scheme);
}

void egtbCacheInit() { cacheInit(CACHE_BYTES); }

void egtbShutdown() {
    cacheFree();
    CloseCatalogue();
    egtbFolderList.clear();
}
