#pragma once
// The processors the calling thread may run on.
#include <pthread.h>
#include <sched.h>

namespace VX::test {

inline cpu_set_t threadMask()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(pthread_self(), sizeof set, &set);
    return set;
}

} // namespace VX::test
