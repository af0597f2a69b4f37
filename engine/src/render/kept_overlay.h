#pragma once
// A picture of one still sprite laid over a target that changes under it (the menu's vignette over
// its moving hall). What the sprite's fragments bring to the blend (colour and alpha, after the
// alpha test) is kept in a render texture the target's size, and blended in the sprite's place
// while the drawing stays the same: read one texel per pixel, the picture takes the software
// rasteriser's 8-bit path, where the sprite scaled up takes its full filtering program at every
// pixel of the screen.
// "The same" is judged as KeptDrawing judges it (RenderSystemDX8::setDrawingKey): `draw` runs the
// drawing once to take its key and, unless the picture stands in, once more to draw.
// The picture stands in only for one quad of the plain alpha blend (where two fragments met, the
// kept source would not be their blend), on a target of the virtual screen's size seen through the
// plain view, with no shader program, stencil or colour mask in effect and shortcuts on; anything
// else just draws.
// Ownership: owns the picture's render texture and sprite, given back to their managers.
// Threads: main thread, inside a frame.
#include <cstdint>
#include <functional>

#include "render/kept_picture.h"

namespace VX {

class KeptOverlay {
public:
    KeptOverlay();
    ~KeptOverlay();
    KeptOverlay(const KeptOverlay&) = delete;
    KeptOverlay& operator=(const KeptOverlay&) = delete;

    void draw(const std::function<void()>& drawing);
    // Gives the picture back (a screen of texels while its owner is not shown); the next draws
    // keep it again as at the start.
    void release();
    // The last draw laid the kept picture instead of drawing.
    bool laidLast() const { return mLaid; }

private:
    // Draws the drawing into the picture, unblended over a transparent clear; false on failure.
    bool capture(const std::function<void()>& drawing, uint32_t width, uint32_t height);

    KeptPicture mPicture;
    bool mLaid = false;
};

} // namespace VX
