#include "platform/x11_colour.h"

#include <bit>

namespace VX {

namespace {

// An 8-bit channel value scaled to a visual's channel mask and placed under it.
unsigned long channelBits(unsigned long mask, std::uint32_t value)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return ((value * top + 127u) / 255u) << shift & mask;
}

} // namespace

bool x11BackgroundPixel(Display* display, const XWindowAttributes& attributes, std::uint32_t argb,
                        unsigned long& pixel)
{
    if (!attributes.visual)
        return false;
    const Visual& visual = *attributes.visual;
    if (visual.c_class == TrueColor || visual.c_class == DirectColor) {
        // The pixel is the channels at their masks. A GL window's visual may be DirectColor,
        // whose colour map SDL fills with the identity ramp and leaves no cell to allocate.
        pixel = channelBits(visual.red_mask, (argb >> 16) & 0xFFu) |
                channelBits(visual.green_mask, (argb >> 8) & 0xFFu) | channelBits(visual.blue_mask, argb & 0xFFu);
        // A 32-bit visual keeps alpha in the bits no colour uses: opaque, or a compositor
        // shows the desktop through the window.
        if (attributes.depth == 32)
            pixel |= 0xFFFFFFFFul & ~(visual.red_mask | visual.green_mask | visual.blue_mask);
        return true;
    }
    XColor colour{};
    colour.red = static_cast<unsigned short>(((argb >> 16) & 0xFFu) * 257u);
    colour.green = static_cast<unsigned short>(((argb >> 8) & 0xFFu) * 257u);
    colour.blue = static_cast<unsigned short>((argb & 0xFFu) * 257u);
    colour.flags = DoRed | DoGreen | DoBlue;
    if (!XAllocColor(display, attributes.colormap, &colour))
        return false;
    pixel = colour.pixel;
    return true;
}

} // namespace VX
