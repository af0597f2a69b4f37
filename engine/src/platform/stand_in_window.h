#pragma once
// A plain X11 window in the main window's colour, shown before SDL's video system and the GL
// driver load (the driver alone takes a few hundred milliseconds): the player sees the window at
// once. It stands where the main window will open, with its size, and goes when it is destroyed,
// once the main window shows. It keeps a connection of its own to the X server, so SDL's is not
// touched; it reads no events (a close asked of it in its short life is ignored).
//
// Thread: one thread at a time.
#include "platform/window_geometry.h"

#include <cstdint>
#include <string>

namespace VX {

class StandInWindow
{
public:
    // Shows a window with the client size `size` centred on the first monitor, titled `title`,
    // filled with `argb` (alpha ignored). Shows nothing when no X server is reachable.
    StandInWindow(const std::string& title, IntPair size, std::uint32_t argb);
    ~StandInWindow();
    StandInWindow(const StandInWindow&) = delete;
    StandInWindow& operator=(const StandInWindow&) = delete;

    bool shown() const { return mWindow != 0; }
    // The X window's id; 0 when none is shown.
    unsigned long id() const { return mWindow; }

private:
    void* mDisplay = nullptr;
    unsigned long mWindow = 0;
};

// True when SDL's video system will run on X11 here: the video driver asked for through the
// environment (SDL_VIDEODRIVER) is x11 or none is asked for.
bool videoRunsOnX11();

} // namespace VX
