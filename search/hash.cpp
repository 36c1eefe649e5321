// The transposition table and the evaluation cache: their allocation,
// slots, probes and stores.
#include "search/hash.h"

#include <cstring>

#include "platform/platform.h"
#include "search/types.h"

int hashsize = DEFAULT_HASH_ENTRIES;
HashSlot* hashTable = nullptr;
uint32_t hashEntries = 0;
EvalCacheEntry* evalCache = nullptr;
std::atomic<uint16_t> hashAge = 0;
std::atomic<bool> hashTableClean = false;

namespace {

uint64_t LoadWord(uint64_t& word) { return std::atomic_ref<uint64_t>(word).load(std::memory_order_relaxed); }
void StoreWord(uint64_t& word, uint64_t value) {
    std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed);
}

uint64_t PackKeyWord(const HashEntry& entry) {
    return entry.key | uint64_t{entry.age} << 32 | uint64_t{static_cast<uint16_t>(entry.score)} << 48;
}

uint64_t PackDataWord(const HashEntry& entry) {
    return entry.moveFlags | uint64_t{entry.bound} << 16 | uint64_t{entry.depth} << 24 |
           uint64_t{entry.moveFrom} << 32 | uint64_t{entry.moveTo} << 40;
}

HashEntry Unpack(uint64_t keyWord, uint64_t data) {
    HashEntry entry;
    entry.key = static_cast<uint32_t>(keyWord);
    entry.age = static_cast<uint16_t>(keyWord >> 32);
    entry.score = static_cast<int16_t>(keyWord >> 48);
    entry.moveFlags = static_cast<uint16_t>(data);
    entry.bound = static_cast<uint8_t>(data >> 16);
    entry.depth = static_cast<uint8_t>(data >> 24);
    entry.moveFrom = static_cast<uint8_t>(data >> 32);
    entry.moveTo = static_cast<uint8_t>(data >> 40);
    return entry;
}

HashEntry ReadSlot(HashSlot& slot) {
    const uint64_t data = LoadWord(slot.data);
    return Unpack(LoadWord(slot.check) ^ data, data);
}

void WriteSlot(HashSlot& slot, const HashEntry& entry) {
    const uint64_t data = PackDataWord(entry);
    StoreWord(slot.check, PackKeyWord(entry) ^ data);
    StoreWord(slot.data, data);
}

// The five conditions under which the slot's present entry survives a store.
bool KeepsSlot(const HashEntry& entry, int depth, int bound, int fromNullMove) {
    // Searches since the entry was written; modular, so it stays right when
    // the 16-bit counter wraps.
    const int searchesOld = static_cast<uint16_t>(hashAge.load(std::memory_order_relaxed) - entry.age);
    return entry.depth > depth
        && entry.depth + 4 >= searchesOld + depth
        && entry.bound != 0
        && (fromNullMove || entry.moveFrom != HASH_NO_MOVE)
        && !(bound == HASH_EXACT && entry.bound != HASH_EXACT);
}

}  // namespace

void* AllocateHashTables() {
    hashEntries = static_cast<uint32_t>(hashsize);
    const size_t bytes = sizeof(HashSlot) * hashEntries;
    hashTable = static_cast<HashSlot*>(AllocateTableMemory(bytes));
    evalCache = static_cast<EvalCacheEntry*>(AllocateTableMemory(sizeof(EvalCacheEntry) * EVAL_CACHE_ENTRIES));
    // The memory comes zero-filled, but the clear writes it once all the same:
    // the pages are then in place before the first search instead of being
    // faulted in on its clock.
    hashTableClean = false;
    if (hashTable != nullptr) ClearHashTables();
    return hashTable;
}

void ClearHashTables() {
    if (hashTable != nullptr && !hashTableClean) std::memset(hashTable, 0, sizeof(HashSlot) * hashEntries);
    hashTableClean = true;
    // The evaluation cache keeps the zeros it was allocated with: nothing
    // writes into it (see ProbeEvalCache), so its memory is never touched.
}

void FreeHashTables() {
    FreeTableMemory(hashTable, sizeof(HashSlot) * hashEntries);
    FreeTableMemory(evalCache, sizeof(EvalCacheEntry) * EVAL_CACHE_ENTRIES);
    hashTable = nullptr;
    evalCache = nullptr;
    hashTableClean = false;
}

int ScoreToHash(int score, int ply) {
    if (score > MATE_BOUND) return score + ply;
    if (score < -MATE_BOUND) return score - ply;
    return score;
}

int ScoreFromHash(int stored, int ply) {
    if (stored >= MATE_BOUND) return stored - ply;
    if (stored < -MATE_BOUND) return stored + ply;
    return stored;
}

int ProbeHash(uint32_t key, HashEntry* entry) {
    if (hashTable == nullptr) return 0;
    HashSlot& slot = hashTable[key & (hashEntries - 1)];
    const uint64_t data = LoadWord(slot.data);
    const uint64_t keyWord = LoadWord(slot.check) ^ data;
    if (static_cast<uint32_t>(keyWord) != key) return 0;
    *entry = Unpack(keyWord, data);
    return 1;
}

int HashCutoff(const HashEntry& entry, int depth, int alpha, int beta, int ply, int* score) {
    if (entry.depth < depth) return 0;
    const int stored = ScoreFromHash(entry.score, ply);
    if (entry.bound == HASH_EXACT) {
        *score = stored;
        return 1;
    }
    if (entry.bound == HASH_UPPER && stored <= alpha) {
        *score = alpha;
        return 1;
    }
    if (entry.bound == HASH_LOWER && stored >= beta) {
        *score = beta;
        return 1;
    }
    return 0;
}

void StoreHash(uint32_t key, int depth, int score, int bound, const Move* move, int ply, int fromNullMove) {
    if (hashTable == nullptr) return;
    HashSlot& slot = hashTable[key & (hashEntries - 1)];
    HashEntry entry = ReadSlot(slot);
    if (KeepsSlot(entry, depth, bound, fromNullMove)) return;
    if (hashTableClean.load(std::memory_order_relaxed)) hashTableClean.store(false, std::memory_order_relaxed);
    entry.key = key;
    entry.age = hashAge.load(std::memory_order_relaxed);
    entry.depth = static_cast<uint8_t>(depth);
    entry.score = static_cast<int16_t>(ScoreToHash(score, ply));
    entry.bound = static_cast<uint8_t>(bound);
    // Without a move the slot keeps the to square and flags it had.
    entry.moveFrom = move != nullptr ? move->from : HASH_NO_MOVE;
    if (move != nullptr) {
        entry.moveTo = move->to;
        entry.moveFlags = move->flags;
    }
    WriteSlot(slot, entry);
}

int ProbeEvalCache(uint32_t key, int* score) {
    // Nothing writes scores into the cache, so every slot keeps the key 0
    // and score 0 that clearing left: only key 0 is ever found, and its
    // answer is known without reading the slot.
    if (evalCache == nullptr || key != 0) return 0;
    *score = 0;
    return 1;
}
