/*
 * Turns the bookkeeping off, then empties the registry under its mutex.
 */
#include "core/memory_manager.h"

namespace VX {

MemoryManager::~MemoryManager()
{
    mEnabled = false;
    ScopedLock lock(mMutex);
    mRegistry.clear();
}

} // namespace VX
