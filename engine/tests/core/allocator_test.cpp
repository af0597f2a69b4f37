/*
 * Checks the engine's allocators: a buddy allocator that splits one arena into 128 slots of 16384
 * bytes, a block allocator used as a stack, and the owner that creates and releases both. The
 * buddy tests compare returned addresses with slot numbers, so they depend on the exact order of
 * allocations. They also cover wrong sizes, repeated frees, foreign pointers and several threads
 * at once.
 */
#include "core/engine_allocators.h"
#include "core/memory_manager.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using VX::BuddyAllocator;

class Buddy : public testing::Test {
protected:
    int usedSlots() const
    {
        int n = 0;
        for (uint32_t s = 0; s < BuddyAllocator::kSlotCount; ++s)
            n += buddy.slot(int(s)) == BuddyAllocator::kUsed;
        return n;
    }
    // Turns an address into the number of its slot, so 32768 bytes past the arena's start is slot
    // 2. The pointer must come from this arena.
    uint32_t firstSlot(void* p) const { return uint32_t(static_cast<uint8_t*>(p) - buddy.arena()) / 16384; }

    BuddyAllocator buddy;
};

TEST_F(Buddy, BlockSizesAndAlignment)
{
    struct Case {
        uint32_t size;
        int order;
    };
    // An order n block has 2097152 >> n bytes: 7 is one slot, 0 the whole arena. One byte over a
    // block size moves to the next larger block, and a size of 0 still takes a full slot.
    const Case cases[] = {{0, 7},       {1, 7},       {16384, 7},     {16385, 6},     {32768, 6},
                          {32769, 5},   {1048576, 1}, {1048577, 0},   {2097152, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(BuddyAllocator::orderFor(c.size), c.order) << c.size;

    void* one = buddy.alloc(1);
    void* granule = buddy.alloc(16384);
    void* two = buddy.alloc(16385);
    EXPECT_EQ(firstSlot(one), 0u);
    EXPECT_EQ(firstSlot(granule), 1u);
    EXPECT_EQ(firstSlot(two), 2u); // a 32 KB block starts at an even slot
    void* three = buddy.alloc(1);
    EXPECT_EQ(firstSlot(three), 4u);
    void* four = buddy.alloc(20000);
    // Slot 5 is free, but 20000 bytes need two slots starting at an even one, so the block goes to
    // 6 and 7. That makes 1 + 1 + 2 + 1 + 2 = 7 used slots.
    EXPECT_EQ(firstSlot(four), 6u);
    EXPECT_EQ(usedSlots(), 7);
    // Counts the bytes asked for, not the rounded block sizes.
    EXPECT_EQ(buddy.getInUse(), 1u + 16384 + 16385 + 1 + 20000);
}

TEST_F(Buddy, WholeArenaAndOversize)
{
    EXPECT_EQ(buddy.alloc(2097153), nullptr);
    void* all = buddy.alloc(2097152);
    EXPECT_EQ(all, buddy.arena());
    EXPECT_EQ(usedSlots(), 128);
    EXPECT_EQ(buddy.alloc(1), nullptr);
    buddy.dealloc(all, 2097152);
    EXPECT_EQ(usedSlots(), 0);
    EXPECT_EQ(buddy.getInUse(), 0u);
    EXPECT_EQ(buddy.getPeak(), 2097152u);
}

TEST_F(Buddy, FirstFitOfAlignedRuns)
{
    void* small = buddy.alloc(1);
    void* half = buddy.alloc(1048576);
    // A run of 64 slots can start only at 0 or 64, and the one small block in slot 0 rules out the
    // lower half.
    EXPECT_EQ(firstSlot(half), 64u);
    // 63 slots are free, but no aligned 64-slot run is.
    EXPECT_EQ(buddy.alloc(1048576), nullptr);
    buddy.dealloc(small, 1);
    void* again = buddy.alloc(1048576);
    EXPECT_EQ(firstSlot(again), 0u);
    buddy.dealloc(half, 1048576);
    buddy.dealloc(again, 1048576);
    EXPECT_EQ(usedSlots(), 0);
}

TEST_F(Buddy, WrongSizeFreesTheBlockThatWasHandedOut)
{
    VX::test::ScopedLogCapture log;
    void* a = buddy.alloc(16384);      // slot 0
    void* b = buddy.alloc(16384);      // slot 1
    void* c = buddy.alloc(65536);      // slots 4-7
    buddy.dealloc(a, 65536);           // too large: must not free b's slot
    EXPECT_EQ(buddy.slot(1), BuddyAllocator::kUsed);
    EXPECT_EQ(buddy.slot(0), BuddyAllocator::kFree);
    EXPECT_TRUE(log.contains("BuddyAllocator::dealloc()", "WARNING"));
    buddy.dealloc(c, 1);               // too small: the whole block is still freed
    for (int s = 4; s < 8; ++s)
        EXPECT_EQ(buddy.slot(s), BuddyAllocator::kFree);
    // Only b is left. The count went down by the sizes given at allocation, not by the wrong ones
    // passed to dealloc().
    EXPECT_EQ(buddy.getInUse(), 16384u);

    // Freeing twice, or inside a block, leaves a later owner alone.
    void* d = buddy.alloc(16384); // slot 0 again
    EXPECT_EQ(d, a);
    buddy.dealloc(b, 16384);
    // The second free finds no block starting at slot 1 and changes nothing, so d in slot 0 stays
    // used.
    buddy.dealloc(b, 16384);
    EXPECT_EQ(buddy.slot(0), BuddyAllocator::kUsed);
    void* e = buddy.alloc(65536); // slots 4-7
    // Points at slot 5, inside e's block. Only the address a block was handed out at can free it,
    // so all four slots stay used.
    buddy.dealloc(static_cast<uint8_t*>(e) + 16384, 16384);
    EXPECT_EQ(buddy.slot(5), BuddyAllocator::kUsed);
    EXPECT_TRUE(log.contains("no block", "ERROR"));
    EXPECT_EQ(buddy.getInUse(), 16384u + 65536u);
}

TEST_F(Buddy, PointerOutsideTheArenaIsFatal)
{
    VX::test::ScopedFatalCapture capture;
    uint8_t outside = 0;
    // One address unrelated to the arena, then the byte just before it and the first one past its
    // end, to pin both limits.
    for (uint8_t* p : {&outside, buddy.arena() - 1, buddy.arena() + BuddyAllocator::kArenaSize}) {
        try {
            buddy.dealloc(p, 1);
            ADD_FAILURE() << "no fatal error";
        } catch (const VX::test::FatalError& error) {
            EXPECT_NE(error.report.find("Description:\n  BuddyAllocator::dealloc(), Bad pointer specified\n"),
                      std::string::npos);
        }
    }
}

TEST_F(Buddy, ConcurrentUsersNeverShareABlock)
{
    auto worker = [&](uint8_t tag) {
        for (int round = 0; round < 2000; ++round) {
            // The sizes go through one, two and three slots, and three are rounded up to a block
            // of four. The free below has to repeat the same size.
            auto* p = static_cast<uint8_t*>(buddy.alloc(16384 * (1 + round % 3)));
            if (!p)
                continue;
            // Marks both ends of the first slot. If another thread were given the same slot, its
            // tag would show up after the yield.
            p[0] = tag;
            p[16383] = tag;
            std::this_thread::yield();
            EXPECT_EQ(p[0], tag);
            EXPECT_EQ(p[16383], tag);
            buddy.dealloc(p, 16384 * (1 + round % 3));
        }
    };
    std::thread a(worker, 1), b(worker, 2), c(worker, 3);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(usedSlots(), 0);
    EXPECT_EQ(buddy.getInUse(), 0u);
}

TEST(EngineAllocators, InitCreatesFreshArenasAndReleaseFreesThem)
{
    VX::EngineAllocators allocators;
    EXPECT_EQ(allocators.getBuddyAllocator(), nullptr);
    allocators.init();
    VX::BlockAllocator* block = VX::EngineAllocators::getSingleton()->getBlockAllocator();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->capacity, 524288u);
    EXPECT_EQ(block->top, 0u);
    BuddyAllocator* buddy = allocators.getBuddyAllocator();
    ASSERT_NE(buddy, nullptr);
    EXPECT_TRUE(buddy->ownsArena());
    EXPECT_NE(buddy->alloc(100), nullptr); // left handed out: freed with the arena

    // The block allocator as a stack: restoring a saved top gives back everything taken after it.
    const uint32_t saved = block->top;
    // The caller moves top itself. After 1000 and 5000 bytes it stands at 6000, and going back to
    // inner drops only the later 5000.
    block->top += 1000;
    const uint32_t inner = block->top;
    block->top += 5000;
    block->base[block->top - 1] = 7;
    block->top = inner;
    EXPECT_EQ(block->top, 1000u);
    block->top = saved;
    EXPECT_EQ(block->capacity - block->top, 524288u);

    // No release() in between: the second init() has to replace the allocators, including the
    // buddy block still handed out above.
    allocators.init(); // again: new, empty allocators
    EXPECT_EQ(allocators.getBuddyAllocator()->getInUse(), 0u);
    allocators.release();
    EXPECT_EQ(allocators.getBlockAllocator(), nullptr);
    EXPECT_EQ(allocators.getBuddyAllocator(), nullptr);
}

TEST(BuddyAllocatorArena, ForeignArenaIsUsedButNotFreed)
{
    std::vector<uint8_t> arena(BuddyAllocator::kArenaSize);
    {
        BuddyAllocator buddy(arena.data());
        EXPECT_FALSE(buddy.ownsArena());
        EXPECT_EQ(buddy.alloc(5), arena.data());
    }
    // Written after the allocator is gone, which is valid only if its destructor left the caller's
    // memory alone.
    arena[0] = 1; // still ours
}

TEST(MemoryManager, CountersStayZero)
{
    // Holds only while no memory manager exists, so nothing may keep one alive from an earlier
    // test.
    EXPECT_EQ(VX::MemoryManager::getSingletonPtr(), nullptr);
    VX::MemoryManager memory;
    EXPECT_TRUE(memory.isEnabled());
    EXPECT_EQ(VX::MemoryManager::getSingleton()->getBytesInUse() >> 10, 0u);
    EXPECT_EQ(memory.getAllocationCount(), 0u);
}

} // namespace
