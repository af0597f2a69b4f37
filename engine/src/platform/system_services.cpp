#include "platform/system_services.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace VX {

std::int64_t readPerformanceCounter()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * kPerformanceFrequency + ts.tv_nsec;
}

void sleepMilliseconds(int ms)
{
    if (ms <= 0) {
        sched_yield();
        return;
    }
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

std::string executableFolder()
{
    char buf[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return {};
    std::string path(buf, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash == 0 ? 1 : slash);
}

SavedAffinity pinThreadToFirstProcessor()
{
    SavedAffinity saved;
    saved.valid = pthread_getaffinity_np(pthread_self(), sizeof(saved.set), &saved.set) == 0;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
    return saved;
}

void restoreThreadAffinity(const SavedAffinity& saved)
{
    if (saved.valid)
        pthread_setaffinity_np(pthread_self(), sizeof(saved.set), &saved.set);
}

} // namespace VX
