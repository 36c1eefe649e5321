// The block cache of decoded position values, the lookup step of a probe
// and the unpacking of stored bytes.
#pragma once

#include <cstdint>
#include <mutex>

#include "tablebase/probe.h"

namespace egtb {

constexpr int64_t CACHE_BYTES = 33554432;
constexpr int64_t SLOT_BYTES = 32768;  // BLOCK_POSITIONS packed results

struct CacheSlot {
    int id;          // -1 when the slot holds nothing valid
    int side;        // -1 when invalid
    int blockStart;  // first index of the block, -1 when invalid
    PackedResult* values;
    int next;      // towards the tail, -1 none
    int previous;  // towards the head, -1 none
};

struct BlockCache {
    bool enabled;
    int capacity;
    PackedResult* valueArea;
    CacheSlot* slots;
    int used;
    int head;
    int tail;
};

extern BlockCache blockCache;
// Guards the cache, the buffers and the files.
extern std::mutex serviceMutex;

// Sizes and allocates the cache; returns the bytes in use, 0 when disabled.
int64_t cacheInit(int64_t size);
void cacheFree();
// 1 and the packed result when the block is cached; the slot becomes the
// most recently used.
int cacheFind(int id, int side, int32_t index, PackedResult* value);
// The slot for a new block (invalidated), or -1.
int cacheTakeSlot();
int cacheLoad(int id, int side, int32_t index);
int readSingleValue(int id, int side, int32_t index, PackedResult* value);
// The lookup step of a probe; index -1 means the index function rejected
// the position. Returns success and the packed result.
int lookupPosition(int id, int side, int32_t index, int probeType, PackedResult* value);
// A stored byte as a packed result for the given side to move.
PackedResult UnpackStoredValue(uint8_t stored, int side);

}  // namespace egtb
