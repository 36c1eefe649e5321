// The full-width alpha-beta node: draws, table, tablebases, razoring, null
// move, late move reductions, extensions and principal variation search.
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/rules.h"
#include "eval/evaluate.h"
#include "search/deferral.h"
#include "search/hash.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/report.h"
#include "search/search.h"
#include "tablebase/egtb.h"
#include "tablebase/syzygy.h"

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

int QuiesceBelowSearch(SearchThread& thread, int alpha, int beta, PvLine& line) {
    thread.qsPly = 0;
    return Quiesce(thread, alpha, beta, line, NO_SQUARE);
}

// The same position with the same side to move earlier on the path or in
// the game. Passes of the null move are passed over.
bool IsRepetition(const SearchThread& thread, uint32_t key) {
    for (int i = thread.searchHistoryCount - 3; i >= 0; i -= 2) {
        const Move& record = thread.searchHistory[i];
        if ((record.flags & MOVE_NULL) == 0 && record.keyAfter == key) return true;
    }
    return false;
}

bool IsDrawBelowRoot(const SearchThread& thread, uint32_t key, MoveList& list) {
    if (IsRepetition(thread, key) || key == thread.searchInitialKey) return true;
    return searchPosition.nFifty() >= FIFTY_MOVE_PLIES && GenerateMoves(searchPosition, searchSide, 0, list) > 0;
}

// While pondering the first plies of the table are not trusted for cut-offs.
int HashCutoffPly() { return nEngineMode == ENGINE_PONDERING ? 3 : 2; }

// 1 with *score set when the tablebases answer for the node.
int ProbeTablebase(const SearchThread& thread, int depth, int alpha, int beta, int* score) {
    const int ply = thread.searchPly;
    if (!egtbAvailable || ply == 0 || pieceTotal > TABLEBASE_PIECES) return 0;
    int result = egtbProbeScore(ply >= 3 && depth <= 2 ? 1 : 0);
    if (result == 1) return 0;
    if (result > 0) {
        result -= ply;
    } else if (result < 0) {
        result += ply;
    }
    *score = Clamp(result, alpha, beta);
    return 1;
}

// The Syzygy probe's conditions: below the root, within the tables and the
// probe limit, right after a capture or a pawn move, no castling rights.
bool SyzygyProbesNode(const SearchThread& thread, int depth) {
    // The cheap tests first: most nodes follow a quiet move.
    return thread.searchPly > 0 && searchPosition.nFifty() == 0 && depth >= syzygyProbeDepth &&
           pieceTotal <= syzygyProbeLimit && pieceTotal <= SyzygyLargest() && searchPosition.castleRights() == 0;
}

// 1 with *score set when the Syzygy tables answer for the node. The verdict
// is the node's value (a win scores below every mate, so a real mate found
// elsewhere still ranks above it) and goes into the table as exact.
int ProbeSyzygy(const SearchThread& thread, uint32_t key, int depth, int alpha, int beta, int* score) {
    if (!SyzygyProbesNode(thread, depth)) return 0;
    const int verdict = SyzygyProbeWdl(searchPosition, searchSide);
    if (verdict == SYZYGY_NO_ANSWER) return 0;
    SyzygyCountHit();
    const int ply = thread.searchPly;
    const int tableScore = SyzygyScore(verdict, ply, syzygy50MoveRule);
    StoreHash(key, depth, tableScore, HASH_EXACT, nullptr, ply, 0);
    *score = Clamp(tableScore, alpha, beta);
    return 1;
}

// Passes the move in a zero window just above beta; 1 with *score set when
// the node is settled (a fail high, or a stop).
int NullMoveCutoff(SearchThread& thread, int depth, int alpha, int beta, uint32_t key, PvLine& childLine,
                   int* score) {
    Move record;
    PlayNullMove(thread, record);
    const int result = -Search(thread, depth - 1 - NULL_MOVE_REDUCTION, -beta, -beta + 1, childLine, 1);
    TakeBackSearchMove(thread, record);

    if (SearchStopped(thread)) {
        *score = alpha;
        return 1;
    }
    if (result < beta) return 0;
    StoreHash(key, depth, beta, HASH_LOWER, nullptr, thread.searchPly, 1);
    *score = beta;
    return 1;
}

// Razoring, futility and the null move; 1 with *score set when one of them
// settles the node.
int PruneNode(SearchThread& thread, int depth, int alpha, int beta, int afterNull, uint32_t key, PvLine& line,
              PvLine& childLine, int* score) {
    const bool tryNullMove = depth >= NULL_MOVE_DEPTH && thread.nullMoveAllowed && !afterNull;
    // The null move's table slot loads while the evaluation below runs.
    if (tryNullMove) PrefetchHash(KeyAfterNullMove(searchPosition));
    if (depth <= RAZOR_DEPTH) {
        const int margin = razorMargins[depth];
        const int staticScore = Evaluate(-INFINITE_SCORE, INFINITE_SCORE);
        if (staticScore < alpha - margin) {
            *score = QuiesceBelowSearch(thread, alpha, beta, line);
            return 1;
        }
        if (staticScore > beta + margin) {
            *score = beta;
            return 1;
        }
    }
    if (tryNullMove) {
        return NullMoveCutoff(thread, depth, alpha, beta, key, childLine, score);
    }
    return 0;
}

// Late move reduction of a quiet move already made (searchPly is the
// child's ply): 0, 1, or 2 when the mover is far behind at shallow depth.
int Reduction(const SearchThread& thread, const Move& move, int index, int depth, int alpha, int beta, int inCheck) {
    if (alpha <= -LMR_WINDOW || alpha >= LMR_WINDOW || beta <= -LMR_WINDOW || beta >= LMR_WINDOW) return 0;
    if (index < LMR_FIRST_MOVE || thread.searchPly == 1 || inCheck) return 0;
    if ((move.flags & (MOVE_PROMOTION | MOVE_CHECK | MOVE_CAPTURE)) != 0) return 0;
    if (move.score >= SCORE_CHECK) return 0;
    if (thread.reductionTotal > thread.searchPly / 3 + 1) return 0;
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
int SearchChild(SearchThread& thread, const Move& move, int index, int count, int depth, int alpha, int beta,
                int inCheck, PvLine& childLine) {
    int reduction = Reduction(thread, move, index, depth, alpha, beta, inCheck);
    thread.extensionBudget -= reduction;
    thread.reductionTotal += reduction;
    const bool extended =
        thread.extensionBudget < EXTENSION_LIMIT && ((move.flags & MOVE_CHECK) != 0 || count == 1);
    if (extended) {
        reduction -= 1;
        ++thread.extensionBudget;
    }

    const int childDepth = depth - reduction - 1;
    int score;
    childLine.count = 0;
    if (index == 0) {
        score = -Search(thread, childDepth, -beta, -alpha, childLine, 0);
    } else {
        score = -Search(thread, childDepth, -alpha - 1, -alpha, childLine, 0);
        if (!SearchStopped(thread) && alpha < score && score < beta) {
            childLine.count = 0;
            score = -Search(thread, childDepth, -beta, -alpha, childLine, 0);
        }
    }
    if (extended) --thread.extensionBudget;
    if (reduction > 0) {
        thread.extensionBudget += reduction;
        thread.reductionTotal -= reduction;
        if (score > alpha && !SearchStopped(thread)) {
            childLine.count = 0;
            score = -Search(thread, depth - 1, -beta, -alpha, childLine, 0);
        }
    }
    return score;
}

// A new best root move: the flags the clock reads and, from the main
// thread searching one line, its report. The clock follows the best line.
void ShowRootMove(SearchThread& thread, int score, int alpha, int beta) {
    if (thread.lineIndex > 0) return;
    thread.rootFailedHigh = 0;
    const char* annotation = "";
    if (score <= alpha) {
        annotation = "?";
        thread.rootFailedLow = 1;
    } else if (score >= beta) {
        annotation = "!";
        if (score < ROOT_FAIL_HIGH_LIMIT) thread.rootFailedHigh = 1;
    }
    if (!thread.isMain || thread.lineCount > 1) return;
    thread.lineAdopted = false;
    searchReports.newBest(score, searchSide, annotation);
}

// The node's result into the table. A root searched for a later line lacks
// the moves of the lines before it: its best move is not the root's, and as
// the table move it would lead the next iteration's first line astray.
void StoreNodeResult(const SearchThread& thread, uint32_t key, int depth, int score, int bound, const Move* move) {
    if (thread.searchPly == 0 && thread.lineIndex > 0) return;
    StoreHash(key, depth, score, bound, move, thread.searchPly, 0);
}

// A node's move loop: its window and what it has found so far.
struct MoveLoop {
    int count;
    int depth;
    int alpha;
    int beta;
    int inCheck;
    uint32_t key;
    PvLine& line;
    PvLine& childLine;
    const Move* best;
    int bound;
};

// Searches the node's move number index, which leads to moveKey; 1 when it
// settles the node, with *result the node's value (beta after a cut-off,
// alpha on a stop).
int TryMove(SearchThread& thread, MoveLoop& loop, Move& move, uint32_t moveKey, int index, int* result) {
    if (thread.searchPly == 0 && thread.isMain) searchReports.rootMove(move, index + 1);
    const bool announced = thread.sharesWork && index > 0 && loop.depth >= DEFER_DEPTH;
    if (announced) StartSearching(moveKey);
    PlaySearchMove(thread, move, moveKey);
    const int score =
        SearchChild(thread, move, index, loop.count, loop.depth, loop.alpha, loop.beta, loop.inCheck, loop.childLine);
    TakeBackSearchMove(thread, move);
    if (announced) EndSearching(moveKey);
    if (SearchStopped(thread)) {
        *result = loop.alpha;
        return 1;
    }
    const int ply = thread.searchPly;
    if (score <= loop.alpha && !(ply == 0 && index == 0)) return 0;

    if (!IsCapture(move)) UpdateHistory(thread, move, loop.depth);
    loop.best = &move;
    ExtendLine(loop.line, move, loop.childLine);
    if (ply == 0) ShowRootMove(thread, score, loop.alpha, loop.beta);
    if (score > loop.alpha) loop.bound = HASH_EXACT;
    if (score >= loop.beta) {
        if (!IsCapture(move)) UpdateKillers(thread, move, ply, score);
        StoreNodeResult(thread, loop.key, loop.depth, score, HASH_LOWER, &move);
        *result = loop.beta;
        return 1;
    }
    loop.alpha = score;
    if (ply == 0 && thread.lineIndex == 0) thread.iterationScore = score;
    return 0;
}

// With several threads: a later move whose position another thread is
// searching waits until the node's other moves are done.
bool PutOff(const SearchThread& thread, int index, int depth, uint32_t moveKey) {
    return thread.sharesWork && index > 0 && depth >= DEFER_DEPTH && BeingSearched(moveKey);
}

int SearchMoves(SearchThread& thread, MoveList& list, int count, int depth, int alpha, int beta, int inCheck,
                uint32_t key, PvLine& line, PvLine& childLine) {
    MoveLoop loop = {count, depth, alpha, beta, inCheck, key, line, childLine, nullptr, HASH_UPPER};
    uint8_t putOff[MAX_MOVES];
    int putOffCount = 0;
    int result;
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
        if (PutOff(thread, i, depth, moveKey)) {
            putOff[putOffCount++] = static_cast<uint8_t>(i);
            continue;
        }
        if (TryMove(thread, loop, move, moveKey, i, &result)) return result;
    }
    for (int k = 0; k < putOffCount; ++k) {
        Move& move = list.moves[putOff[k]];
        if (TryMove(thread, loop, move, KeyAfterMove(searchPosition, move), putOff[k], &result)) return result;
    }
    StoreNodeResult(thread, key, depth, loop.alpha, loop.bound, loop.bound == HASH_EXACT ? loop.best : nullptr);
    return loop.alpha;
}

}  // namespace

int Search(SearchThread& thread, int depth, int alpha, int beta, PvLine& line, int afterNull) {
    const int inCheck = searchPosition.inCheck();
    if (EnterNode(thread)) return 0;
    PvLine childLine;
    childLine.count = 0;
    const uint32_t key = searchPosition.hashKey();
    const int ply = thread.searchPly;
    MoveList& list = thread.moveLists[ply];
    if (ply > 0 && IsDrawBelowRoot(thread, key, list)) return 0;

    // A copy: the children may overwrite the slot before the moves are ordered.
    HashEntry entry;
    const int found = ProbeHash(key, &entry);
    int score;
    if (found && ply >= HashCutoffPly() && HashCutoff(entry, depth, alpha, beta, ply, &score)) return score;
    if (ProbeTablebase(thread, depth, alpha, beta, &score)) return score;
    if (ProbeSyzygy(thread, key, depth, alpha, beta, &score)) return score;
    if (ply == MAX_PLY) {
        line.count = 0;
        return LeafEvaluation(alpha, beta);
    }
    if (depth <= 0) return QuiesceBelowSearch(thread, alpha, beta, line);
    if (!inCheck && !thread.followPv &&
        PruneNode(thread, depth, alpha, beta, afterNull, key, line, childLine, &score)) {
        return score;
    }

    int count = GenerateMoves(searchPosition, searchSide, 0, list);
    if (ply == 0) count = KeepRootMoves(thread, list, count);
    if (count == 0) return inCheck ? Clamp(-MATE_SCORE + ply, alpha, beta) : 0;
    OrderMoves(thread, list, count, ply, found ? &entry : nullptr, 1);
    return SearchMoves(thread, list, count, depth, alpha, beta, inCheck, key, line, childLine);
}
