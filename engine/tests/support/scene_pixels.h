#pragma once
// Reading the render system's scene back in pixel tests. A frame draws into the scene texture (or
// straight into the back buffer) and the frame end scales it onto the back buffer and draws the
// cursor over it, so the scene is read between flush and frame end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/device/device.h"
#include "render/render_system.h"
#include "render/texture.h"

namespace VX::test {

// The scene as 0xAARRGGBB words, top row first: the scene texture (made now when no frame has
// drawn there yet), or the back buffer while the frame draws its scene there. Its size goes to *width and *height when they are given. A failed
// read is a test failure and returns what the device left.
inline std::vector<uint32_t> readScene(RenderSystem& render, uint32_t* width = nullptr, uint32_t* height = nullptr)
{
    gfx::Surface* level = nullptr;
    if (render.mState->sceneInBackBuffer)
        render.getDevice()->getBackBuffer(0, &level);
    else
        render.sceneTexture()->getHandle()->getSurfaceLevel(0, &level);
    std::vector<uint32_t> px;
    uint32_t w = 0, h = 0;
    EXPECT_EQ(render.getDevice()->readPixels(level, &px, &w, &h), gfx::Ok);
    level->release();
    if (width)
        *width = w;
    if (height)
        *height = h;
    return px;
}

// Runs `draw` inside a fresh frame and ends it, reading nothing back: for the frames a test only
// plays through (the read-back is a fair share of a software-drawn frame).
template <class Draw>
void playFrame(RenderSystem& render, Draw&& draw)
{
    render.beginFrame();
    draw();
    render.flush();
    render.renderFrame();
}

// Runs `draw` inside a fresh frame, reads the scene and ends the frame.
template <class Draw>
std::vector<uint32_t> drawFrame(RenderSystem& render, Draw&& draw)
{
    render.beginFrame();
    draw();
    render.flush();
    std::vector<uint32_t> px = readScene(render);
    render.renderFrame();
    return px;
}

// The colour at (x, y) of a scene `width` pixels wide, alpha forced to opaque: the scene's alpha
// is whatever blending left and no test looks at it.
inline uint32_t colourAt(const std::vector<uint32_t>& px, int width, int x, int y)
{
    return px[size_t(y) * size_t(width) + size_t(x)] | 0xFF000000;
}

// How many pixels of two scenes differ, up to the end of the shorter.
inline size_t differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// How many pixels are not black, whatever their alpha.
inline size_t litPixels(const std::vector<uint32_t>& px)
{
    size_t n = 0;
    for (uint32_t p : px)
        n += (p & 0xFFFFFFu) != 0;
    return n;
}

// The scene averaged over 4 x 4 pixels, alpha forced to opaque: references a sixteenth the size
// that still show every shape.
inline std::vector<uint32_t> quarter(const std::vector<uint32_t>& px, uint32_t w, uint32_t h)
{
    std::vector<uint32_t> out(size_t(w / 4) * (h / 4));
    for (uint32_t y = 0; y < h / 4; ++y)
        for (uint32_t x = 0; x < w / 4; ++x) {
            uint32_t sum[4] = {};
            for (uint32_t dy = 0; dy < 4; ++dy)
                for (uint32_t dx = 0; dx < 4; ++dx) {
                    const uint32_t p = px[size_t(y * 4 + dy) * w + x * 4 + dx] | 0xFF000000u;
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (p >> (c * 8)) & 0xFF;
                }
            uint32_t v = 0;
            for (int c = 0; c < 4; ++c)
                v |= (sum[c] / 16) << (c * 8);
            out[size_t(y) * (w / 4) + x] = v;
        }
    return out;
}

} // namespace VX::test
