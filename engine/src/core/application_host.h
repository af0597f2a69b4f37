#pragma once
// What the engine's layers ask of the application above them, through the one interface the
// application implements and installs for as long as it exists: its window's client size (the
// screen fit) and whether it is active (sound falls silent and movies stand still while it is
// not). Without a host the client size is unknown and each asker keeps its own answer for "no
// application" (sound plays, movies pause).
//
// Ownership: the host belongs to its installer, who removes it (null) before it goes.
// Threads: install and remove on the main thread while no other engine thread runs; isActive is
// then read from any thread (sound's and the movie decoder's), so it must be safe to call there.
#include <cstdint>

namespace VX {

class ApplicationHost
{
public:
    // The window's client area in pixels (0 x 0 before the window exists).
    virtual void getClientSize(std::uint32_t& width, std::uint32_t& height) const = 0;
    virtual bool isActive() const = 0;

protected:
    ~ApplicationHost() = default;
};

void setApplicationHost(const ApplicationHost* host);
// The installed host, or null.
const ApplicationHost* getApplicationHost();

} // namespace VX
