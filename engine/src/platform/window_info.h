#pragma once
// The main window's record, owned by the application (created empty with it, deleted with it).
// The window code fills it; the render device reads the client size and the window from it.
// Thread: main thread.
#include <atomic>
#include <cstdint>

namespace VX {

// The platform's window, opaque above the platform layer (platform/sdl_window_handle.h converts).
struct PlatformWindow;

struct WindowInfo
{
    // Client size in pixels: the render size in windowed mode, the desktop size in full screen.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Nonzero while the game draws its own cursor; the system cursor is then hidden over the
    // client area. Set by the game every frame.
    std::int32_t customCursor = 0;
    // The main window; owned by the window code, null until it exists.
    PlatformWindow* window = nullptr;
    // The render device's context on that window (an SDL_GLContext), owned by the render device.
    void* deviceContext = nullptr;
};

} // namespace VX
