// Quiescence search: captures and queen promotions until the position is
// quiet, with stand-pat, delta and exchange pruning.
#include "board/attacks.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/hash.h"
#include "search/node.h"
#include "search/ordering.h"

namespace {

constexpr int RECAPTURES_ONLY_LEVEL = 4;   // from this quiescence level on
constexpr int DELTA_MARGIN = 320;
constexpr int DELTA_MARGIN_PROMOTION = 1120;

bool IsPromotion(const Move& move) { return (move.flags & MOVE_PROMOTION) != 0; }

int VictimValue(const Move& move) { return pieceValue[TypeOf(searchPosition.cell[move.to])]; }

// Deep in the capture sequence only recaptures on the last capture's
// square (and promotions) go on, unless in check.
bool OffRecaptureSquare(const SearchThread& thread, const Move& move, int inCheck, int lastTo) {
    return !IsPromotion(move) && thread.qsPly >= RECAPTURES_ONLY_LEVEL && !inCheck && lastTo != NO_SQUARE
        && move.to != lastTo;
}

bool IsUnderPromotion(const Move& move) {
    return IsPromotion(move) && (move.flags & MOVE_PROMOTION_TYPE) != QUEEN;
}

// Even winning the victim (and promoting) with a margin cannot reach alpha.
bool BelowDelta(const Move& move, int standPat, int alpha) {
    int margin = IsPromotion(move) ? DELTA_MARGIN_PROMOTION : DELTA_MARGIN;
    if (IsCapture(move)) margin += VictimValue(move);
    return standPat + margin < alpha;
}

// The opponent's best exchange on the target square, with the capturing
// piece standing there, wins more than the victim is worth.
bool LosesExchange(const Move& move) {
    uint8_t* cell = searchPosition.cell;
    const uint8_t mover = cell[move.from];
    const uint8_t victim = cell[move.to];
    cell[move.to] = mover;
    cell[move.from] = 0;
    const int answer = StaticExchange(move.to, OtherColour(searchSide));
    cell[move.from] = mover;
    cell[move.to] = victim;
    return pieceValue[TypeOf(victim)] - answer < 0;
}

bool SkipMove(const SearchThread& thread, const Move& move, int index, int inCheck, int lastTo, int standPat,
              int alpha) {
    if (OffRecaptureSquare(thread, move, inCheck, lastTo)) return true;
    if (IsUnderPromotion(move)) return true;
    if (BelowDelta(move, standPat, alpha)) return true;
    if (IsCapture(move) && !IsPromotion(move) && index > 0 && LosesExchange(move)) return true;
    return !IsCapture(move) && !IsPromotion(move);
}

}  // namespace

int LeafEvaluation(int alpha, int beta) {
    int score;
    if (ProbeEvalCache(searchPosition.hashKey(), &score)) return score;
    return Evaluate(alpha, beta);
}

int Quiesce(SearchThread& thread, int alpha, int beta, PvLine& line, int lastTo) {
    if (EnterNode(thread)) return 0;
    const int standPat = LeafEvaluation(alpha, beta);
    if (thread.searchPly == MAX_PLY || standPat >= beta) {
        line.count = 0;
        return standPat;
    }
    if (standPat > alpha) alpha = standPat;

    const int inCheck = searchPosition.inCheck();
    MoveList& list = thread.moveLists[thread.searchPly];
    const int count = GenerateMoves(searchPosition, searchSide, inCheck ? 0 : 1, list);
    if (count == 0) {
        line.count = 0;
        return standPat;
    }
    OrderMoves(thread, list, count, thread.searchPly, nullptr, 0);

    PvLine childLine;
    for (int i = 0; i < count; ++i) {
        Move& move = PickNextMove(list, count, i);
        if (SkipMove(thread, move, i, inCheck, lastTo, standPat, alpha)) continue;
        childLine.count = 0;
        PlaySearchMove(thread, move);
        ++thread.qsPly;
        const int score = -Quiesce(thread, -beta, -alpha, childLine, move.to);
        --thread.qsPly;
        TakeBackSearchMove(thread, move);
        if (SearchStopped(thread)) return alpha;
        if (score <= alpha) continue;
        if (score >= beta) {
            if (!IsCapture(move)) UpdateKillers(thread, move, thread.searchPly, score);
            return score;
        }
        alpha = score;
        ExtendLine(line, move, childLine);
    }
    return alpha;
}
