// The block cache: least recently used blocks of packed results, loaded
// from the files on a miss of a hard probe.
#include "tablebase/cache.h"

#include <new>

#include "tablebase/catalogue.h"
#include "tablebase/decode.h"

namespace egtb {

// Answers a probe by position index. lookupPosition takes serviceMutex and scans the cache; on a
// miss of a hard probe cacheLoad takes a slot, fills the decode buffer from the file, unpacks the
// bytes and labels the slot, and a second scan fetches the value. The slots form a doubly linked
// list by slot number inside blockCache, with the most recently used at the head. The other
// functions here take no lock themselves, so their callers must keep them apart from running
// probes.
BlockCache blockCache;
std::mutex serviceMutex;

namespace {

void MakeInvalid(CacheSlot& slot) {
    slot.id = -1;
    slot.side = -1;
    slot.blockStart = -1;
}

// Joins the slot's neighbours to each other. A missing neighbour means the slot was at that end of
// the list, so head or tail moves instead.
void Unlink(int number) {
    CacheSlot& slot = blockCache.slots[number];
    if (slot.previous >= 0) blockCache.slots[slot.previous].next = slot.next;
    else blockCache.head = slot.next;
    if (slot.next >= 0) blockCache.slots[slot.next].previous = slot.previous;
    else blockCache.tail = slot.previous;
    slot.next = slot.previous = -1;
}

// The slot must already be out of the list, since its old links are overwritten. In an empty list
// it becomes the tail as well.
void LinkAtHead(int number) {
    CacheSlot& slot = blockCache.slots[number];
    slot.previous = -1;
    slot.next = blockCache.head;
    if (blockCache.head >= 0) blockCache.slots[blockCache.head].previous = number;
    blockCache.head = number;
    if (blockCache.tail < 0) blockCache.tail = number;
}

int32_t BlockStart(int32_t index) { return index / BLOCK_POSITIONS * BLOCK_POSITIONS; }

// Reads or decodes the block of the index into the decode buffer.
int FillDecodeBuffer(int id, int side, int32_t index, int32_t length) {
    if (!CompressedFiles()) {
        if (!ensureEndgameOpen(id)) return 0;
        FILE* file = endgameCatalogue[id].file;
        // Uncompressed files hold one byte per position, so the block's place is computed and
        // needs no offset table.
        int64_t position = blockFilePosition(id, blockNumber(id, side, index));
        return std::fseek(file, long(position), SEEK_SET) == 0 &&
               std::fread(blockDecodeBuffer, 1, size_t(length), file) == size_t(length);
    }
    int32_t storedSize = readStoredBlock(id, side, index);
    if (storedSize < 1) return 0;
    int32_t produced = length;
    // A block that decodes to fewer values than it holds is damaged.
    return decodeBlock(compressionScheme, blockReadBuffer + 1, storedSize - 1, &produced) && produced >= length;
}

}  // namespace

// The quotient n gives the distance and the remainder the kind of result. Remainders 1 and 2 are
// the shorter mates, odd when the side to move wins and even when it loses: byte 5 has n = 1, a
// White win at 3 with White to move and at 2 with Black to move.
PackedResult UnpackStoredValue(uint8_t stored, int side) {
    uint32_t n = stored / 4;
    bool whiteToMove = side == 0;
    if (stored == 0) return PackResult(INFO_DRAW, 0);
    if (stored == 3) return PackResult(INFO_ILLEGAL, 0);
    switch (stored % 4) {
        case 1:
            return PackResult(INFO_WHITE_MATES, whiteToMove ? 2 * n + 1 : 2 * n);
        case 2:
            return PackResult(INFO_BLACK_MATES, whiteToMove ? 2 * n : 2 * n + 1);
        // Remainders 0 and 3 continue past the shorter mates, which end at 127 and 126 for n = 63.
        // With White to move, byte 4 is a White win at 129 and byte 7 a Black win at 128.
        case 0:
            if (whiteToMove) return PackResult(INFO_WHITE_MATES, 2 * n + 127);
            // With Black to move this one byte breaks the pattern: it is a White win at 254, not a
            // Black win at 253.
            if (stored == 252) return PackResult(INFO_WHITE_MATES, 254);
            return PackResult(INFO_BLACK_MATES, 2 * n + 127);
        default:
            return PackResult(whiteToMove ? INFO_BLACK_MATES : INFO_WHITE_MATES, 2 * n + 126);
    }
}

int64_t cacheInit(int64_t size) {
    cacheFree();
    int64_t capacity = size / SLOT_BYTES;
    // Compressed blocks are reached only through the cache, so even a size below one slot gets a
    // slot. A size of 33554432 bytes gives 1024.
    if (capacity == 0 && CompressedFiles()) capacity = 1;
    if (capacity == 0) return 0;
    blockCache.valueArea = new (std::nothrow) PackedResult[capacity * BLOCK_POSITIONS];
    blockCache.slots = new (std::nothrow) CacheSlot[capacity];
    // One allocation may have succeeded alone; cacheFree releases it, since deleting the null one
    // does nothing.
    if (blockCache.valueArea == nullptr || blockCache.slots == nullptr) {
        cacheFree();
        return 0;
    }
    blockCache.capacity = int(capacity);
    for (int i = 0; i < blockCache.capacity; ++i) {
        CacheSlot& slot = blockCache.slots[i];
        MakeInvalid(slot);
        slot.values = blockCache.valueArea + int64_t(i) * BLOCK_POSITIONS;
        slot.next = slot.previous = -1;
    }
    blockCache.enabled = true;
    return capacity * SLOT_BYTES;
}

void cacheFree() {
    delete[] blockCache.valueArea;
    delete[] blockCache.slots;
    blockCache = {false, 0, nullptr, nullptr, 0, -1, -1};
}

int cacheFind(int id, int side, int32_t index, PackedResult* value) {
    if (!blockCache.enabled) return 0;
    int32_t blockStart = BlockStart(index);
    for (int number = blockCache.head; number >= 0; number = blockCache.slots[number].next) {
        CacheSlot& slot = blockCache.slots[number];
        if (slot.id != id || slot.side != side || slot.blockStart != blockStart) continue;
        *value = slot.values[index - blockStart];
        if (number != blockCache.head) {
            Unlink(number);
            LinkAtHead(number);
        }
        return 1;
    }
    return 0;
}

// Prefers a head left invalid by a failed load, then a slot not yet used, then the least recently
// used one. The slot is invalidated before any reading, so a load that fails cannot leave a
// half-filled block to be found.
int cacheTakeSlot() {
    int number;
    if (blockCache.capacity == 0) return -1;
    if (blockCache.used > 0 && blockCache.slots[blockCache.head].id == -1) {
        number = blockCache.head;
    } else if (blockCache.used < blockCache.capacity) {
        number = blockCache.used++;
        LinkAtHead(number);
    } else if (blockCache.capacity == 1) {
        number = blockCache.head;
    } else {
        number = blockCache.tail;
        Unlink(number);
        LinkAtHead(number);
    }
    MakeInvalid(blockCache.slots[number]);
    return number;
}

int cacheLoad(int id, int side, int32_t index) {
    if (index >= endgameCatalogue[id].maxIndex) return 0;
    int number = cacheTakeSlot();
    if (number < 0) return 0;
    int32_t length = blockLength(id, index);
    if (!FillDecodeBuffer(id, side, index, length)) return 0;
    CacheSlot& slot = blockCache.slots[number];
    for (int32_t i = 0; i < length; ++i) slot.values[i] = UnpackStoredValue(blockDecodeBuffer[i], side);
    slot.id = id;
    slot.side = side;
    slot.blockStart = BlockStart(index);
    return 1;
}

int readSingleValue(int id, int side, int32_t index, PackedResult* value) {
    if (endgameCatalogue[id].file == nullptr && openEndgameFile(id) == nullptr) return 0;
    FILE* file = endgameCatalogue[id].file;
    *value = PackResult(INFO_ILLEGAL, 0);
    // Side 1's bytes follow the maxIndex bytes of side 0, so index 5 for side 1 is byte maxIndex +
    // 5.
    int64_t position = index + int64_t(side) * endgameCatalogue[id].maxIndex;
    uint8_t stored;
    if (std::fseek(file, long(position), SEEK_SET) != 0 || std::fread(&stored, 1, 1, file) != 1) return 0;
    *value = UnpackStoredValue(stored, side);
    return 1;
}

int lookupPosition(int id, int side, int32_t index, int probeType, PackedResult* value) {
    EndgameEntry& entry = endgameCatalogue[id];
    // Search threads probe at once: the endgame's status, the files and the
    // cache are read and changed only under the service's lock.
    std::lock_guard<std::mutex> lock(serviceMutex);
    if (entry.status == STATUS_DISABLED) {
        *value = PackResult(INFO_ILLEGAL, 0);
        return 0;
    }
    // A rejected position is a successful probe with an illegal result, so it does not disable the
    // endgame.
    if (index < 0) {
        *value = PackResult(INFO_ILLEGAL, 0);
        return 1;
    }
    int found = 0;
    if (blockCache.enabled) {
        found = cacheFind(id, side, index, value);
        if (!found && probeType == PROBE_HARD && cacheLoad(id, side, index)) found = cacheFind(id, side, index, value);
    } else if (probeType == PROBE_HARD && !CompressedFiles()) {
        found = readSingleValue(id, side, index, value);
    }
    if (found) return 1;
    // One failed hard probe turns the endgame off until CloseCatalogue resets its status, which
    // spares later probes the file access. A soft miss changes nothing.
    if (probeType == PROBE_HARD) entry.status = STATUS_DISABLED;
    *value = PackResult(INFO_UNKNOWN, 0);
    return 0;
}

}  // namespace egtb
