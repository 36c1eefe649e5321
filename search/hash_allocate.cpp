// Start-up sizing of the tables, kept apart from the table operations.
#include "platform/platform.h"
#include "search/hash.h"

int hashsize = DEFAULT_HASH_ENTRIES;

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
