// The search fixture: positions set up as "setboard" does, iterations run
// as the driver's analysis runs them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/keys.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "driver/engine_state.h"
#include "driver/game.h"
#include "driver/settings.h"
#include "driver/search_move.h"
#include "search/hash.h"
#include "search/node.h"
#include "search/search.h"

constexpr int TEST_HASH_ENTRIES = 1 << 16;

// Iterations run as the driver's analysis runs them, with no clock and no
// input: they poll nothing.
class SearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        hashsize = TEST_HASH_ENTRIES;
        ASSERT_NE(AllocateHashTables(), nullptr);
    }
    static void TearDownTestSuite() { FreeHashTables(); }

    // As "setboard" does it.
    static void SetUpPosition(const char* fen) {
        ASSERT_EQ(SetUpGame(fen), 0) << fen;
    }

    // The limits of the searches: one line and every root move, unless a test says otherwise.
    static inline SearchLimits limits = {};

    static int SearchToDepth(int depth) {
        AnalyseWithoutPolls();
        ResetSearchClock();
        int score = 0;
        for (nIterDepth = 1; nIterDepth <= depth; ++nIterDepth) score = SearchIteration(limits);
        return score;
    }

    static std::string BestMoveText() {
        char text[MOVE_TEXT_SIZE];
        return MoveToText(bestMove, text, 0);
    }

    // The key of the position after the legal move written as text.
    static uint32_t KeyAfter(const char* moveText) {
        MoveList list;
        const int count = GenerateMoves(gamePosition, nSideToMove, 0, list);
        for (int i = 0; i < count; ++i) {
            char text[MOVE_TEXT_SIZE];
            if (std::strcmp(MoveToText(list.moves[i], text, 0), moveText) != 0) continue;
            Position after = gamePosition;
            MakeMove(list.moves[i], after);
            return after.hashKey();
        }
        ADD_FAILURE() << moveText << " is not legal";
        return 0;
    }

    // The main thread's record, which the iterations search with.
    SearchThread& thread = MainThread();

    // Four plies of game record before the position, entry index leading
    // to a position with key, the others to positions met nowhere else.
    static void RecordEarlierPosition(int index, uint32_t key) {
        nGameMove = 4;
        for (int i = 0; i < nGameMove; ++i) GameHistory[i].keyAfter = ~gamePosition.hashKey() ^ i;
        GameHistory[index].keyAfter = key;
    }
};
