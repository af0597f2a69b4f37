/*
 * Publishes one host pointer across threads; the release store and acquire load let a reader see
 * the host's earlier set-up.
 */
#include "core/application_host.h"

#include <atomic>

namespace VX {

namespace {

std::atomic<const ApplicationHost*> gHost{nullptr};

} // namespace

void setApplicationHost(const ApplicationHost* host)
{
    gHost.store(host, std::memory_order_release);
}

const ApplicationHost* getApplicationHost()
{
    return gHost.load(std::memory_order_acquire);
}

} // namespace VX
