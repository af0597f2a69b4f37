#pragma once
// The pixel value an X11 window's background takes for a colour, in the window's own visual.
// Thread: the thread that owns `display`.
#include <X11/Xlib.h>

#include <cstdint>

namespace VX {

// The pixel for `argb` (alpha ignored; the window is opaque) in a window of `attributes`; false
// when a colour-mapped visual has no cell left for it.
bool x11BackgroundPixel(Display* display, const XWindowAttributes& attributes, std::uint32_t argb,
                        unsigned long& pixel);

} // namespace VX
