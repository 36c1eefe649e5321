// The incremental material and piece counters that make/unmake keep, read
// as one value so tests can compare them before and after.
#pragma once

#include <cstdint>

#include "board/position.h"

struct Counters {
    int32_t white;
    int32_t black;
    int total;
    bool operator==(const Counters&) const = default;
};

inline Counters CurrentCounters() { return {twWhite, twBlack, pieceTotal}; }
