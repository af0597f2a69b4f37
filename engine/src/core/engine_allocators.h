#pragma once
// Arenas for short-lived file images, owned by the EngineAllocators singleton.
//
// BlockAllocator: a 512 KB stack used through its three fields. To take n bytes, check
// capacity - top >= n, save top, use base + top and add n; to give back, restore the saved top.
// Release in reverse order; one thread at a time. When short of space, take memory elsewhere.
//
// BuddyAllocator: a 2 MB arena in 128 granules of 16 KB. A request takes the smallest aligned
// power-of-two run of granules that holds it (at least one granule), first fit from the start.
// alloc returns null for a request above 2 MB or when no run is free (callers treat that as fatal).
// dealloc frees the run that alloc handed out at that address, whatever size is passed; a pointer
// outside the arena is a fatal error, and one that is not a live block start is logged and ignored.
// Threads: alloc and dealloc lock an internal mutex, so loaders on job threads may share it.
#include "core/mutex.h"
#include "core/singleton.h"

#include <cstdint>

namespace VX {

struct BlockAllocator {
    static constexpr uint32_t kCapacity = 524288;

    uint8_t* base = nullptr;
    uint32_t capacity = 0;
    uint32_t top = 0;
};

class BuddyAllocator {
public:
    static constexpr uint32_t kArenaSize = 2097152;
    static constexpr uint32_t kGranule = 16384;
    static constexpr uint32_t kSlotCount = kArenaSize / kGranule; // 128
    static constexpr uint8_t kFree = 0;
    static constexpr uint8_t kUsed = 255;

    // Allocates and owns its arena.
    BuddyAllocator();
    // Works in a caller's arena of kArenaSize bytes; does not free it.
    explicit BuddyAllocator(uint8_t* arena);
    ~BuddyAllocator();

    BuddyAllocator(const BuddyAllocator&) = delete;
    BuddyAllocator& operator=(const BuddyAllocator&) = delete;

    void* alloc(uint32_t size);
    void dealloc(void* pointer, uint32_t size);

    // Order of a request: 0 for the whole arena, up to 7 for one granule. The block covers
    // kSlotCount >> order slots.
    static int orderFor(uint32_t size);

    uint8_t* arena() const { return mArena; }
    bool ownsArena() const { return mOwnsArena; }
    uint8_t slot(int index) const { return mSlots[index]; }
    uint32_t getInUse() const { return mInUse; }
    uint32_t getPeak() const { return mPeak; }

private:
    uint8_t* mArena = nullptr;
    bool mOwnsArena = false;
    uint8_t mSlots[kSlotCount] = {};
    uint32_t mInUse = 0;
    uint32_t mPeak = 0;
    // Per block start: its slot count (0 when no block starts there) and the size it was asked for.
    uint8_t mBlockSlots[kSlotCount] = {};
    uint32_t mBlockSize[kSlotCount] = {};
    Mutex mMutex;
};

class EngineAllocators : public Singleton<EngineAllocators> {
public:
    EngineAllocators() = default;
    ~EngineAllocators() override { release(); }

    // (Re)creates both allocators: a fresh 512 KB block allocator and a 2 MB buddy allocator.
    void init();
    // Frees both; blocks still handed out are freed with the arenas.
    void release();

    BlockAllocator* getBlockAllocator() { return mBlock; }
    BuddyAllocator* getBuddyAllocator() { return mBuddy; }

private:
    BlockAllocator* mBlock = nullptr;
    BuddyAllocator* mBuddy = nullptr;
};

} // namespace VX

using VX::BuddyAllocator;
