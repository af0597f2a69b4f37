#include "core/process_heap.h"

#include "test_sanitizer.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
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

// 4 MB of small blocks at the heap's top, freed as a frame's drawing frees them: the top stays
// where it was (no shrink that stops every thread, no faults to take the pages again), until the
// free space is given back. Exits 0 when it did.
[[noreturn]] void checkHeapTopKeptInFreshProcess()
{
    bool kept = VX::keepLargeBlocksMapped();
    constexpr std::size_t kBlock = 16 * 1024, kCount = 256;
    static void* blocks[kCount];
    for (void*& block : blocks) {
        block = std::malloc(kBlock);
        std::memset(block, 1, kBlock);
    }
    const char* top = static_cast<const char*>(::sbrk(0));
    for (std::size_t i = kCount; i-- > 0;)
        std::free(blocks[i]);
    kept = kept && static_cast<const char*>(::sbrk(0)) == top;
    VX::giveFreeHeapBack();
    kept = kept && static_cast<const char*>(::sbrk(0)) <= top - (kCount - 1) * kBlock;
    std::exit(kept ? 0 : 1);
}

TEST(ProcessHeapDeathTest, TheHeapsTopStaysThroughAFramesFreesUntilGivenBack)
{
#ifdef VX_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer has an allocator of its own";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkHeapTopKeptInFreshProcess(), testing::ExitedWithCode(0), "");
}

// Resident anonymous memory of this process in kB, from /proc/self/status.
long residentAnonymousKb()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    long kb = -1;
    char line[256];
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1)
            break;
    if (status)
        std::fclose(status);
    return kb;
}

// 32 MB of small blocks freed but for the last one, which holds the heap's top in place: the
// allocator keeps all of it resident until the free space inside the heap is given back. Exits 0
// when at least 24 MB went back.
[[noreturn]] void checkFreeHeapGoesBackInFreshProcess()
{
    constexpr std::size_t kBlock = 1024, kCount = 32 * 1024;
    static void* blocks[kCount];
    for (void*& block : blocks) {
        block = std::malloc(kBlock);
        std::memset(block, 1, kBlock);
    }
    for (std::size_t i = 0; i + 1 < kCount; ++i)
        std::free(blocks[i]);
    const long before = residentAnonymousKb();
    const bool gave = VX::giveFreeHeapBack();
    const long after = residentAnonymousKb();
    std::free(blocks[kCount - 1]);
    std::exit(gave && before - after >= 24 * 1024 ? 0 : 1);
}

TEST(ProcessHeapDeathTest, FreeSpaceInsideTheHeapGoesBack)
{
#ifdef VX_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer has an allocator of its own";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkFreeHeapGoesBackInFreshProcess(), testing::ExitedWithCode(0), "");
}

} // namespace
