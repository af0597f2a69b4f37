#pragma once
// The application as the engine's lower layers see it, for tests: a client size and an activity
// of the test's choosing. Installed when made and by install(), as the last one made or installed
// wins; it removes itself when it goes only if it is still the installed one (fixtures need not
// end in the order they began). Its fields may change while other threads read them.
#include "core/application_host.h"

#include <atomic>
#include <cstdint>

namespace VX::test {

class ScopedApplicationHost final : public ApplicationHost
{
public:
    ScopedApplicationHost(std::uint32_t width, std::uint32_t height, bool active)
        : width(width), height(height), active(active)
    {
        install();
    }
    ~ScopedApplicationHost()
    {
        if (getApplicationHost() == this)
            setApplicationHost(nullptr);
    }
    void install() { setApplicationHost(this); }
    ScopedApplicationHost(const ScopedApplicationHost&) = delete;
    ScopedApplicationHost& operator=(const ScopedApplicationHost&) = delete;

    void getClientSize(std::uint32_t& w, std::uint32_t& h) const override
    {
        w = width.load();
        h = height.load();
    }
    bool isActive() const override { return active.load(); }

    std::atomic<std::uint32_t> width;
    std::atomic<std::uint32_t> height;
    std::atomic<bool> active;
};

} // namespace VX::test
