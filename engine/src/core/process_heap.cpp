#include "core/process_heap.h"

#include <malloc.h>

namespace VX {

bool keepLargeBlocksMapped()
{
    // Setting the limit at all turns the allocator's own raising of it off.
    const bool mapped = ::mallopt(M_MMAP_THRESHOLD, int(kLargeBlock)) == 1;
    return ::mallopt(M_TRIM_THRESHOLD, int(kKeptHeapTop)) == 1 && mapped;
}

bool giveFreeHeapBack()
{
    return ::malloc_trim(0) == 1;
}

} // namespace VX
