#include "core/process_heap.h"

#include "test_sanitizer.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

// Bytes the allocator holds in blocks mapped on their own.
std::size_t mappedBlockBytes() { return ::mallinfo2().hblkhd; }

// Whether a fresh block of `size` bytes is mapped on its own (it is filled, so not optimised away).
bool mappedOnItsOwn(std::size_t size)
{
    const std::size_t before = mappedBlockBytes();
    void* block = std::malloc(size);
    std::memset(block, 1, size);
    const bool mapped = mappedBlockBytes() >= before + size;
    std::free(block);
    return mapped;
}

// The allocator's own state decides where a block goes: a free chunk the heap holds serves first.
// So the check runs in a fresh copy of this program (the threadsafe death-test style re-executes
// it), whose heap no earlier test has shaped; it exits 0 when every large block was mapped.
[[noreturn]] void checkLargeBlocksInFreshProcess()
{
    bool kept = VX::keepLargeBlocksMapped();
    // Freeing an 8 MB image would have raised the limit to 8 MB: a texture's 1 MB would then stay
    // in the heap, and so would the space it leaves.
    void* image = std::malloc(8u << 20);
    std::memset(image, 1, 8u << 20);
    std::free(image);
    for (const std::size_t size : {VX::kLargeBlock, std::size_t(1) << 20, std::size_t(4) << 20})
        kept = kept && mappedOnItsOwn(size);
    std::exit(kept ? 0 : 1);
}

TEST(ProcessHeapDeathTest, LargeBlocksStayMappedAfterALargerOneWasFreed)
{
#ifdef VX_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer has an allocator of its own";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkLargeBlocksInFreshProcess(), testing::ExitedWithCode(0), "");
}

} // namespace
