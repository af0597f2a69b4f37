#pragma once
// The engine's memory bookkeeping: an allocation registry and the counters the debug overlay shows
// ("RAM Used: %i KB" from getBytesInUse() >> 10, "Alloc Count: %i"). Nothing enters allocations,
// so both stay 0. Created first and deleted last by the program entry; creators test
// getSingletonPtr() first.
#include "core/mutex.h"
#include "core/singleton.h"

#include <cstdint>
#include <map>

namespace VX {

class MemoryManager : public Singleton<MemoryManager> {
public:
    struct AllocationRecord {
        uint32_t size = 0;
        const char* file = nullptr;
        int32_t line = 0;
    };

    MemoryManager() = default;
    ~MemoryManager() override;

    uint32_t getBytesInUse() const { return mBytesInUse; }
    uint32_t getAllocationCount() const { return mAllocationCount; }
    bool isEnabled() const { return mEnabled; }

private:
    std::map<void*, AllocationRecord> mRegistry;
    uint32_t mBytesInUse = 0;
    Mutex mMutex;
    uint32_t mAllocationCount = 0;
    bool mEnabled = true;
};

} // namespace VX
