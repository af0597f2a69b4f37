/*
 * Tracks which slots of a fixed arena are taken, and creates and destroys the pair of allocators
 * that the engine shares. alloc records each run under its first slot, and dealloc works from that
 * record. Free space is found by scanning the slots, so neighbouring freed runs need no merging
 * step. Both allocator pointers are null before EngineAllocators::init and after release.
 */
#include "core/engine_allocators.h"

#include "core/log_system.h"
#include "core/raise_error.h"

namespace VX {

BuddyAllocator::BuddyAllocator() : mArena(new uint8_t[kArenaSize]), mOwnsArena(true) {}

BuddyAllocator::BuddyAllocator(uint8_t* arena) : mArena(arena), mOwnsArena(false) {}

BuddyAllocator::~BuddyAllocator()
{
    if (mOwnsArena)
        delete[] mArena;
}

// Halves the block while the request still fits in half of it. For 20000 bytes it stops at 32768,
// order 6, which is 128 >> 6 = 2 slots; a size of 0 ends at one granule, order 7.
int BuddyAllocator::orderFor(uint32_t size)
{
    int order = 0;
    uint32_t block = kArenaSize;
    while (size <= block / 2 && block > kGranule) {
        ++order;
        block = kArenaSize >> order;
    }
    return order;
}

void* BuddyAllocator::alloc(uint32_t size)
{
    // Must come first: orderFor would answer 0 for an oversized request, and the block would be
    // too small.
    if (size > kArenaSize)
        return nullptr;
    const uint32_t count = kSlotCount >> orderFor(size);
    ScopedLock lock(mMutex);
    // Stepping by the run length keeps each run aligned to its own size: two-slot runs start at
    // slots 0, 2, 4.
    for (uint32_t first = 0; first < kSlotCount; first += count) {
        bool free = true;
        for (uint32_t s = first; s < first + count && free; ++s)
            free = mSlots[s] == kFree;
        if (!free)
            continue;
        for (uint32_t s = first; s < first + count; ++s)
            mSlots[s] = kUsed;
        mBlockSlots[first] = uint8_t(count);
        mBlockSize[first] = size;
        // Counts the bytes asked for, not the slots taken, so 20000 bytes add 20000 although they
        // occupy 32768.
        mInUse += size;
        if (mInUse > mPeak)
            mPeak = mInUse;
        return mArena + first * kGranule;
    }
    return nullptr;
}

void BuddyAllocator::dealloc(void* pointer, uint32_t size)
{
    uint8_t* p = static_cast<uint8_t*>(pointer);
    if (p < mArena || p >= mArena + kArenaSize)
        raiseError("VX", "BuddyAllocator::dealloc(), Bad pointer specified", "engine_allocators", 174);
    const uint32_t offset = uint32_t(p - mArena);
    const uint32_t first = offset / kGranule;
    ScopedLock lock(mMutex);
    // Only the run handed out at this address is freed: a wrong size must not free a neighbour's
    // slots, and a second free must not free a later owner's block.
    if (offset % kGranule != 0 || mBlockSlots[first] == 0) {
        logMessage("ERROR: BuddyAllocator::dealloc(), no block at offset %u", offset);
        return;
    }
    if (mBlockSize[first] != size)
        logMessage("WARNING: BuddyAllocator::dealloc(), size %u given for a block of %u", size, mBlockSize[first]);
    for (uint32_t s = first; s < first + mBlockSlots[first]; ++s)
        mSlots[s] = kFree;
    // Uses the recorded size, so the total stays balanced when the caller passes another one.
    mInUse -= mBlockSize[first];
    mBlockSlots[first] = 0;
    mBlockSize[first] = 0;
}

void EngineAllocators::init()
{
    // Allows repeated calls, but pointers taken from the earlier arenas become invalid.
    release();
    mBlock = new BlockAllocator;
    mBlock->base = new uint8_t[BlockAllocator::kCapacity];
    mBlock->capacity = BlockAllocator::kCapacity;
    mBlock->top = 0;
    mBuddy = new BuddyAllocator;
}

void EngineAllocators::release()
{
    if (mBlock) {
        // BlockAllocator has no destructor that frees base, so the array goes before the struct
        // holding its address.
        delete[] mBlock->base;
        delete mBlock;
        mBlock = nullptr;
    }
    delete mBuddy;
    mBuddy = nullptr;
}

} // namespace VX
