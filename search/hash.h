// Transposition table and evaluation cache.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"

constexpr int HASH_UPPER = 0x10;
constexpr int HASH_LOWER = 0x20;
constexpr int HASH_EXACT = 0x40;

constexpr uint8_t HASH_NO_MOVE = 255;  // moveFrom of an entry that holds no move

// A transposition table entry, as probes return it and stores write it.
struct HashEntry {
    uint32_t key;        // full position key; 0 in an empty slot
    uint16_t age;        // hashAge when written
    int16_t score;       // mate scores counted from the stored position
    uint16_t moveFlags;
    uint8_t bound;       // HASH_UPPER, HASH_LOWER or HASH_EXACT
    uint8_t depth;       // remaining depth of the search that wrote it
    uint8_t moveFrom;    // HASH_NO_MOVE when the entry holds no move
    uint8_t moveTo;
};

// One slot of the table: the entry packed into two 64-bit words that search
// threads read and write with relaxed atomic operations. The first word
// (key, age, score) is stored XORed with the second (move, bound, depth), so
// an entry torn by two threads writing at once no longer shows its key: at
// worst a missed hit, never another position's score or move.
struct HashSlot {
    uint64_t check;
    uint64_t data;
};
static_assert(sizeof(HashSlot) == 16);

// One slot of the evaluation cache.
struct EvalCacheEntry {
    uint32_t key;
    int16_t score;
};
static_assert(sizeof(EvalCacheEntry) == 8);

constexpr uint32_t EVAL_CACHE_ENTRIES = 1u << 21;

constexpr int ENTRIES_PER_MEGABYTE = 65536;   // 16-byte entries
constexpr int DEFAULT_HASH_ENTRIES = 8388608;  // 128 MB
// The transposition table's size in entries, for the next allocation.
extern int hashsize;

extern HashSlot* hashTable;
extern uint32_t hashEntries;  // a power of two
extern EvalCacheEntry* evalCache;
extern std::atomic<uint16_t> hashAge;
// The table holds only zeros: fresh from its zero-filled allocation, or
// cleared with nothing stored since. Clearing it again is then skipped.
extern std::atomic<bool> hashTableClean;

// Allocates both tables, hashsize entries for the transposition table,
// and clears them; returns the table or null.
void* AllocateHashTables();
// Clears both tables; no search thread may be running.
void ClearHashTables();
void FreeHashTables();

// Starts loading key's slot into the cache, so that the probe a moment
// later finds it there instead of waiting on main memory.
inline void PrefetchHash(uint32_t key) {
    if (hashTable != nullptr) __builtin_prefetch(hashTable + (key & (hashEntries - 1)));
}
// 1 with *entry filled when key's slot holds an entry of key; 0, with
// *entry as it was, otherwise.
int ProbeHash(uint32_t key, HashEntry* entry);
// The entry's move is this move.
inline bool IsHashMove(const Move& move, const HashEntry& entry) {
    return move.from == entry.moveFrom && move.to == entry.moveTo && move.flags == entry.moveFlags;
}
// 1 with *score set when the entry settles the node at once.
int HashCutoff(const HashEntry& entry, int depth, int alpha, int beta, int ply, int* score);
// Stores a result unless the slot's present entry is worth more; move may be null.
void StoreHash(uint32_t key, int depth, int score, int bound, const Move* move, int ply, int fromNullMove);
// 1 with *score set when the cache holds a score for key.
int ProbeEvalCache(uint32_t key, int* score);

// Mate scores count plies from the root in the search and from the stored
// position in the table.
int ScoreToHash(int score, int ply);
int ScoreFromHash(int stored, int ply);
