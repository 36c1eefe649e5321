#include "driver/syzygy_root.h"

#include "board/movegen.h"
#include "board/rules.h"
#include "search/types.h"
#include "tablebase/syzygy.h"

namespace {

int rootTableScore = SCORE_NONE;  // SCORE_NONE: the root is not in the tables

// Keeps at the front of list the moves that listed names; all of them when
// it names none. Returns their count.
int KeepListed(const MoveList& listed, MoveList& list, int count) {
    if (listed.count == 0) return count;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (IsListed(list.moves[i], listed)) list.moves[kept++] = list.moves[i];
    }
    return kept;
}

}  // namespace

void PrepareSyzygyRoot(SearchLimits& limits) {
    SyzygyClearHits();
    rootTableScore = SCORE_NONE;
    if (SyzygyLargest() == 0) return;
    MoveList list;
    const int count = KeepListed(limits.searchMoves, list, GenerateMoves(gamePosition, nSideToMove, 0, list));
    int score = 0;
    const int kept = SyzygyRankRootMoves(gamePosition, nSideToMove, list, count, HasRepeatedSinceZeroing(),
                                         syzygy50MoveRule, &score);
    if (kept == 0) return;
    for (int i = 0; i < kept; ++i) limits.searchMoves.moves[i] = list.moves[i];
    limits.searchMoves.count = static_cast<uint16_t>(kept);
    rootTableScore = score;
}

int ShownScore(int score) {
    if (rootTableScore == SCORE_NONE) return score;
    const bool mateForTheWinner =
        (score > MATE_BOUND && rootTableScore > 0) || (score < -MATE_BOUND && rootTableScore < 0);
    return mateForTheWinner ? score : rootTableScore;
}
