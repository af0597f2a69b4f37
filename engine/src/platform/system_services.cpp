/*
 * Blocks the calling thread for a millisecond count; nanosleep hands back the remainder when a
 * signal interrupts it.
 */
#include "platform/system_services.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace VX {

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

} // namespace VX
