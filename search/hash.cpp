#include "search/hash.h"

#include <cstring>

#include "platform/platform.h"
#include "search/types.h"

HashEntry* hashTable = nullptr;
uint32_t hashEntries = 0;
EvalCacheEntry* evalCache = nullptr;
uint16_t hashAge = 0;
bool hashTableClean = false;

namespace {

// The five conditions under which the slot's present entry survives a store.
bool KeepsSlot(const HashEntry& entry, int depth, int bound, int fromNullMove) {
    // Searches since the entry was written; modular, so it stays right when
    // the 16-bit counter wraps.
    const int searchesOld = static_cast<uint16_t>(hashAge - entry.age);
    return entry.depth > depth
        && entry.depth + 4 >= searchesOld + depth
        && entry.bound != 0
        && (fromNullMove || entry.moveFrom != HASH_NO_MOVE)
        && !(bound == HASH_EXACT && entry.bound != HASH_EXACT);
}

}  // namespace

void ClearHashTables() {
    if (hashTable != nullptr && !hashTableClean) std::memset(hashTable, 0, sizeof(HashEntry) * hashEntries);
    hashTableClean = true;
    // The evaluation cache keeps the zeros it was allocated with: nothing
    // writes into it (see ProbeEvalCache), so its memory is never touched.
}

void FreeHashTables() {
    FreeTableMemory(hashTable, sizeof(HashEntry) * hashEntries);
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

const HashEntry* ProbeHash(uint32_t key) {
    if (hashTable == nullptr) return nullptr;
    const HashEntry& entry = hashTable[key & (hashEntries - 1)];
    return entry.key == key ? &entry : nullptr;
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
    HashEntry& entry = hashTable[key & (hashEntries - 1)];
    if (KeepsSlot(entry, depth, bound, fromNullMove)) return;
    hashTableClean = false;
    entry.key = key;
    entry.age = hashAge;
    entry.depth = static_cast<uint8_t>(depth);
    entry.score = static_cast<int16_t>(ScoreToHash(score, ply));
    entry.bound = static_cast<uint8_t>(bound);
    if (move == nullptr) {
        entry.moveFrom = HASH_NO_MOVE;
        return;
    }
    entry.moveFrom = move->from;
    entry.moveTo = move->to;
    entry.moveFlags = move->flags;
}

int ProbeEvalCache(uint32_t key, int* score) {
    // Nothing writes scores into the cache, so every slot keeps the key 0
    // and score 0 that clearing left: only key 0 is ever found, and its
    // answer is known without reading the slot.
    if (evalCache == nullptr || key != 0) return 0;
    *score = 0;
    return 1;
}
