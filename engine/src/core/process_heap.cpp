#include "core/process_heap.h"

#include <malloc.h>

namespace VX {

bool keepLargeBlocksMapped()
{
    // Setting the limit at all turns the allocator's own raising of it off.
    return ::mallopt(M_MMAP_THRESHOLD, int(kLargeBlock)) == 1;
}

bool giveFreeHeapBack()
{
    return ::malloc_trim(0) == 1;
}

} // namespace VX
