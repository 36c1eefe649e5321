// Aspiration windows of the iterations: a narrow window around the last
// iteration's score, widened on the failing side, then the full window.
#pragma once

#include <algorithm>

#include "search/types.h"

constexpr int ASPIRATION_HALF_WIDTH = 40;
constexpr int ASPIRATION_STEP = 110;

struct SearchWindow {
    int alpha;
    int beta;
};

constexpr SearchWindow FULL_WINDOW = {-INFINITE_SCORE, INFINITE_SCORE};

constexpr SearchWindow AspirationWindow(int previous) {
    return {std::max(previous - ASPIRATION_HALF_WIDTH, -INFINITE_SCORE),
            std::min(previous + ASPIRATION_HALF_WIDTH, INFINITE_SCORE)};
}

// A score on a bound counts as a failure.
constexpr bool InsideWindow(SearchWindow window, int score) {
    return window.alpha < score && score < window.beta;
}

// Only the failing side moves.
constexpr SearchWindow WidenWindow(SearchWindow window, int score) {
    if (score > window.alpha) return {window.alpha, std::min(window.beta + ASPIRATION_STEP, INFINITE_SCORE)};
    return {std::max(window.alpha - ASPIRATION_STEP, -INFINITE_SCORE), window.beta};
}
