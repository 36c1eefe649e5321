// Shared set-up of the evaluation tests: a position from FEN on
// searchPosition, its side to move in searchSide, tablebases switched off
// unless a test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "board/fen.h"
#include "eval/evaluate.h"
#include "tablebase/egtb.h"

constexpr int32_t FULL_WINDOW = 32768;

class EvalTest : public ::testing::Test {
protected:
    void SetUp() override { egtbAvailable = 0; }
    void TearDown() override { egtbAvailable = 0; }

    static void Load(const char* fen) {
        ASSERT_EQ(ParseFen(fen, searchPosition, nullptr), 0) << fen;
        searchSide = nSideToMove;
    }

    static int32_t EvaluateFen(const char* fen, int32_t alpha = -FULL_WINDOW, int32_t beta = FULL_WINDOW) {
        Load(fen);
        return Evaluate(alpha, beta);
    }
};
