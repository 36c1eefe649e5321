#include "search/deferral.h"

#include <atomic>

namespace {

// A small table of keys, a few ways to a slot; a key lost to a full slot
// or two positions sharing a key only cost a move put off in vain or
// searched twice.
constexpr uint32_t SEARCHING_SLOTS = 1u << 13;
constexpr int SEARCHING_WAYS = 4;

std::atomic<uint32_t> searching[SEARCHING_SLOTS][SEARCHING_WAYS];

std::atomic<uint32_t>* SlotOf(uint32_t key) { return searching[key & (SEARCHING_SLOTS - 1)]; }

}  // namespace

void StartSearching(uint32_t key) {
    std::atomic<uint32_t>* ways = SlotOf(key);
    for (int way = 0; way < SEARCHING_WAYS; ++way) {
        const uint32_t held = ways[way].load(std::memory_order_relaxed);
        if (held == key) return;
        if (held == 0) {
            ways[way].store(key, std::memory_order_relaxed);
            return;
        }
    }
    ways[0].store(key, std::memory_order_relaxed);
}

void EndSearching(uint32_t key) {
    std::atomic<uint32_t>* ways = SlotOf(key);
    for (int way = 0; way < SEARCHING_WAYS; ++way) {
        if (ways[way].load(std::memory_order_relaxed) == key) ways[way].store(0, std::memory_order_relaxed);
    }
}

bool BeingSearched(uint32_t key) {
    std::atomic<uint32_t>* ways = SlotOf(key);
    for (int way = 0; way < SEARCHING_WAYS; ++way) {
        if (ways[way].load(std::memory_order_relaxed) == key) return true;
    }
    return false;
}

void ClearSearching() {
    for (auto& ways : searching) {
        for (std::atomic<uint32_t>& way : ways) way.store(0, std::memory_order_relaxed);
    }
}
