// Static evaluation of searchPosition.
#pragma once

#include <cstdint>

// Score of searchPosition in centipawns for searchSide, always within
// [alpha, beta]. Recounts pieceTypeCounts on the way (all zero when the
// material alone decides against the window).
int32_t Evaluate(int32_t alpha, int32_t beta);
