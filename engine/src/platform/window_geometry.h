#pragma once
// Window size arithmetic of the main window, kept free of any window system so that it can be
// checked with made-up screens. Every size here is a client size: SDL sizes windows by their
// client area, so the outer size of a window equals its client size. SDL also places a window by
// its client area, below the caption and inside the frame the window manager adds.
#include <cstdint>

namespace VX {

struct IntPair
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const IntPair&) const = default;
};

struct WorkArea
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// What the screen and the configuration say; filled by the window code before each computation.
struct WindowGeometryInput
{
    bool fullscreen = false;
    IntPair desktopSize;      // the whole screen
    IntPair renderSize;       // the current platform's render size
    std::int32_t frame = 0;   // width of the window frame on one side
    std::int32_t caption = 0; // height of the caption bar
    WorkArea workArea;        // the screen minus panels and docks
    std::int32_t fitType = 0;
    float minimalAspect = 1.33f;
};

struct WindowGeometry
{
    IntPair position;       // the window's top-left corner, frame and caption included
    IntPair clientPosition; // where the client area then begins, the window kept on the work area:
                            // what SDL is given
    IntPair clientSize;
    IntPair windowSize; // also the largest size the window may be given
};

// Windowed: the render size when it fits into the work area with the frame and caption around it,
// otherwise the largest size the fit type allows, centred in the work area. Full screen: the
// desktop at (0, 0).
WindowGeometry computeWindowGeometry(const WindowGeometryInput& in);

// The smallest client size the window may be given.
inline constexpr IntPair kMinimumWindowSize{480, 320};

} // namespace VX
