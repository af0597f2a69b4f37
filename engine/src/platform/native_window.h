#pragma once
// The main window as the engine's window code sees it: a small set of operations with one SDL
// implementation. The window code is written against the interface so that tests can drive it
// with a recording stand-in and no display. Thread: main thread only.
#include "platform/window_geometry.h"
#include "platform/window_info.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX {

class NativeWindow
{
public:
    virtual ~NativeWindow() = default;

    // Screen facts, available before the window exists.
    virtual IntPair desktopSize() = 0;
    virtual WorkArea workArea() = 0;
    // Frame width and caption height of the window as the window manager draws them; 0 before
    // the window exists or when the window manager does not say.
    virtual void frameAndCaption(std::int32_t& frame, std::int32_t& caption) = 0;

    // Shows `colour` (0xAARRGGBB, alpha ignored) at once where a window of the client size `size`
    // will open, before the screen facts and the window itself cost the video system's and the GL
    // driver's start; create() takes its place. Nothing where the platform has no such window.
    virtual void showStandIn(const std::string& title, IntPair size, std::uint32_t colour) = 0;
    // Creates and shows the window at (x, y) with the client size (w, h), filled with `colour`
    // (0xAARRGGBB, alpha ignored) from the moment it shows until a frame is drawn; false on failure.
    // A stand-in goes once the window shows, or when creation fails.
    virtual bool create(const std::string& title, IntPair position, IntPair size, std::uint32_t colour) = 0;
    virtual bool exists() const = 0;
    // The caption; a window made before the texts are read gets its title here.
    virtual void setTitle(const std::string& title) = 0;

    virtual void setWindowed(IntPair position, IntPair size) = 0;
    virtual void setFullscreen(IntPair size) = 0;
    virtual IntPair position() = 0;
    // The size the window has on the screen now, which a window manager may not have made the
    // asked one (a full screen it does not grant, or none at all to grant it).
    virtual IntPair clientSize() = 0;
    virtual void setMinimumSize(IntPair size) = 0;
    virtual void setMaximumSize(IntPair size) = 0;
    virtual void restore() = 0;
    virtual void minimize() = 0;
    virtual void raise() = 0;
    virtual bool isMinimized() = 0;
    virtual void setScreenSaverAllowed(bool allowed) = 0;
    virtual void setSystemCursorVisible(bool visible) = 0;

    // The window for the render device; null when there is none (tests, before creation).
    virtual PlatformWindow* handle() { return nullptr; }
};

// The SDL implementation. Initialises SDL's video subsystem on first use and quits it when
// destroyed; creation fails cleanly when no display is available.
std::unique_ptr<NativeWindow> createSdlWindow();

} // namespace VX
