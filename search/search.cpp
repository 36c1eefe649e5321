// The full-width alpha-beta node: draws, table, tablebases, razoring, null
// move, late move reductions, extensions and principal variation search.
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/rules.h"
#include "driver/thinking_output.h"
#include "eval/evaluate.h"
#include "search/hash.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/search.h"
#include "tablebase/egtb.h"

namespace {

constexpr int RAZOR_DEPTH = 3;
constexpr int razorMargins[RAZOR_DEPTH + 1] = {0, 100, 400, 600};
constexpr int NULL_MOVE_DEPTH = 2;
constexpr int NULL_MOVE_REDUCTION = 3;  // beyond the normal ply
constexpr int EXTENSION_LIMIT = 10;
constexpr int LMR_FIRST_MOVE = 3;       // moves tried before are never reduced
constexpr int LMR_WINDOW = 1000;
constexpr int LMR_DEEP_LOSS = 500;
constexpr int ROOT_FAIL_HIGH_LIMIT = 300;

int Clamp(int score, int alpha, int beta) {
    if (score <= alpha) return alpha;
    if (score < beta) return score;
    return beta;
}

int QuiesceBelowSearch(int alpha, int beta, PvLine& line) {
    qsPly = 0;
    return Quiesce(alpha, beta, line, NO_SQUARE);
}

// The same position with the same side to move earlier on the path or in
// the game. Null moves carry no key and are passed over.
bool IsRepetition(uint32_t key) {
    for (int i = searchHistoryCount - 3; i >= 0; i -= 2) {
        const Move& record = searchHistory[i];
        if ((record.flags & MOVE_NULL) == 0 && record.keyAfter == key) return true;
    }
    return false;
}

bool IsDrawBelowRoot(uint32_t key, MoveList& list) {
    if (IsRepetition(key) || key == searchInitialKey) return true;
    return searchPosition.nFifty() >= FIFTY_MOVE_PLIES && GenerateMoves(searchPosition, searchSide, 0, list) > 0;
}

// While pondering the first plies of the table are not trusted for cut-offs.
int HashCutoffPly() { return nEngineMode == ENGINE_PONDERING ? 3 : 2; }

// 1 with *score set when the tablebases answer for the node.
int ProbeTablebase(int depth, int alpha, int beta, int* score) {
    if (!egtbAvailable || searchPly == 0 || pieceTotal > TABLEBASE_PIECES) return 0;
    int result = egtbProbeScore(searchPly >= 3 && depth <= 2 ? 1 : 0);
    if (result == 1) return 0;
    if (result > 0) {
        result -= searchPly;
    } else if (result < 0) {
        result += searchPly;
    }
    *score = Clamp(result, alpha, beta);
    return 1;
}

// Passes the move in a zero window just above beta; 1 with *score set when
// the node is settled (a fail high, or a stop).
int NullMoveCutoff(int depth, int alpha, int beta, uint32_t key, PvLine& childLine, int* score) {
    Move record;
    PlayNullMove(record);
    const int result = -Search(depth - 1 - NULL_MOVE_REDUCTION, -beta, -beta + 1, childLine, 1);
    TakeBackSearchMove(record);

    if (SearchStopped()) {
        *score = alpha;
        return 1;
    }
    if (result < beta) return 0;
    StoreHash(key, depth, beta, HASH_LOWER, nullptr, searchPly, 1);
    *score = beta;
    return 1;
}

// Razoring, futility and the null move; 1 with *score set when one of them
// settles the node.
int PruneNode(int depth, int alpha, int beta, int afterNull, uint32_t key, PvLine& line, PvLine& childLine,
              int* score) {
    const bool tryNullMove = depth >= NULL_MOVE_DEPTH && nullMoveAllowed && !afterNull;
    // The null move's table slot loads while the evaluation below runs.
    if (tryNullMove) PrefetchHash(KeyAfterNullMove(searchPosition));
    if (depth <= RAZOR_DEPTH) {
        const int margin = razorMargins[depth];
        const int staticScore = Evaluate(-INFINITE_SCORE, INFINITE_SCORE);
        if (staticScore < alpha - margin) {
            *score = QuiesceBelowSearch(alpha, beta, line);
            return 1;
        }
        if (staticScore > beta + margin) {
            *score = beta;
            return 1;
        }
    }
    if (tryNullMove) {
        return NullMoveCutoff(depth, alpha, beta, key, childLine, score);
    }
    return 0;
}

// Late move reduction of a quiet move already made (searchPly is the
// child's ply): 0, 1, or 2 when the mover is far behind at shallow depth.
int Reduction(const Move& move, int index, int depth, int alpha, int beta, int inCheck) {
    if (alpha <= -LMR_WINDOW || alpha >= LMR_WINDOW || beta <= -LMR_WINDOW || beta >= LMR_WINDOW) return 0;
    if (index < LMR_FIRST_MOVE || searchPly == 1 || inCheck) return 0;
    if ((move.flags & (MOVE_PROMOTION | MOVE_CHECK | MOVE_CAPTURE)) != 0) return 0;
    if (move.score >= SCORE_CHECK) return 0;
    if (reductionTotal > searchPly / 3 + 1) return 0;
    const int mover = OtherColour(searchSide);
    if (TypeOf(searchPosition.cell[move.to]) == PAWN) {
        const int row = RowOf(move.to);
        if (mover == WHITE ? row <= 2 : row >= 5) return 0;
    }
    const int balance = mover == WHITE ? twWhite - twBlack : twBlack - twWhite;
    return (depth == 2 || depth == 3) && balance <= alpha - LMR_DEEP_LOSS ? 2 : 1;
}

// The child searches of a move already made: zero window after the first
// move, re-searched in the full window, and at full depth after a reduction.
int SearchChild(const Move& move, int index, int count, int depth, int alpha, int beta, int inCheck,
                PvLine& childLine) {
    int reduction = Reduction(move, index, depth, alpha, beta, inCheck);
    extensionBudget -= reduction;
    reductionTotal += reduction;
    const bool extended = extensionBudget < EXTENSION_LIMIT && ((move.flags & MOVE_CHECK) != 0 || count == 1);
    if (extended) {
        reduction -= 1;
        ++extensionBudget;
    }

    const int childDepth = depth - reduction - 1;
    int score;
    childLine.count = 0;
    if (index == 0) {
        score = -Search(childDepth, -beta, -alpha, childLine, 0);
    } else {
        score = -Search(childDepth, -alpha - 1, -alpha, childLine, 0);
        if (!SearchStopped() && alpha < score && score < beta) {
            childLine.count = 0;
            score = -Search(childDepth, -beta, -alpha, childLine, 0);
        }
    }
    if (extended) --extensionBudget;
    if (reduction > 0) {
        extensionBudget += reduction;
        reductionTotal -= reduction;
        if (score > alpha && !SearchStopped()) {
            childLine.count = 0;
            score = -Search(depth - 1, -beta, -alpha, childLine, 0);
        }
    }
    return score;
}

// A new best root move: its thinking line and the flags the clock reads.
void ShowRootMove(int score, int alpha, int beta) {
    rootFailedHigh = 0;
    const char* annotation = "";
    if (score <= alpha) {
        annotation = "?";
        rootFailedLow = 1;
    } else if (score >= beta) {
        annotation = "!";
        if (score < ROOT_FAIL_HIGH_LIMIT) rootFailedHigh = 1;
    }
    PrintThinking(score, searchSide, annotation, 0);
}

int SearchMoves(MoveList& list, int count, int depth, int alpha, int beta, int inCheck, uint32_t key,
                PvLine& line, PvLine& childLine) {
    const Move* best = nullptr;
    int bound = HASH_UPPER;
    Move* next = &PickNextMove(list, count, 0);
    uint32_t nextKey = KeyAfterMove(searchPosition, *next);
    PrefetchHash(nextKey);
    for (int i = 0; i < count; ++i) {
        Move& move = *next;
        const uint32_t moveKey = nextKey;
        // The move after this one is known already (the list's scores stay as
        // they are), so its child's table slot loads while this one is searched.
        if (i + 1 < count) {
            next = &PickNextMove(list, count, i + 1);
            nextKey = KeyAfterMove(searchPosition, *next);
            PrefetchHash(nextKey);
        }
        PlaySearchMove(move, moveKey);
        const int score = SearchChild(move, i, count, depth, alpha, beta, inCheck, childLine);
        TakeBackSearchMove(move);
        if (SearchStopped()) return alpha;
        if (score <= alpha && !(searchPly == 0 && i == 0)) continue;

        if (!IsCapture(move)) UpdateHistory(move, depth);
        best = &move;
        ExtendLine(line, move, childLine);
        if (searchPly == 0) ShowRootMove(score, alpha, beta);
        if (score > alpha) bound = HASH_EXACT;
        if (score >= beta) {
            if (!IsCapture(move)) UpdateKillers(move, searchPly, score);
            StoreHash(key, depth, score, HASH_LOWER, &move, searchPly, 0);
            return beta;
        }
        alpha = score;
        if (searchPly == 0) iterationScore = score;
    }
    StoreHash(key, depth, alpha, bound, bound == HASH_EXACT ? best : nullptr, searchPly, 0);
    return alpha;
}

}  // namespace

int Search(int depth, int alpha, int beta, PvLine& line, int afterNull) {
    const int inCheck = searchPosition.inCheck();
    if (EnterNode()) return 0;
    PvLine childLine;
    childLine.count = 0;
    const uint32_t key = searchPosition.hashKey();
    MoveList& list = moveLists[searchPly];
    if (searchPly > 0 && IsDrawBelowRoot(key, list)) return 0;

    // A copy: the children may overwrite the slot before the moves are ordered.
    const HashEntry* found = ProbeHash(key);
    HashEntry entry{};
    if (found != nullptr) entry = *found;
    int score;
    if (found != nullptr && searchPly >= HashCutoffPly() && HashCutoff(entry, depth, alpha, beta, searchPly, &score)) {
        return score;
    }
    if (ProbeTablebase(depth, alpha, beta, &score)) return score;
    if (searchPly == MAX_PLY) {
        line.count = 0;
        return LeafEvaluation(alpha, beta);
    }
    if (depth <= 0) return QuiesceBelowSearch(alpha, beta, line);
    if (!inCheck && !followPv && PruneNode(depth, alpha, beta, afterNull, key, line, childLine, &score)) return score;

    const int count = GenerateMoves(searchPosition, searchSide, 0, list);
    if (count == 0) return inCheck ? Clamp(-MATE_SCORE + searchPly, alpha, beta) : 0;
    OrderMoves(list, count, searchPly, found != nullptr ? &entry : nullptr, 1);
    return SearchMoves(list, count, depth, alpha, beta, inCheck, key, line, childLine);
}
