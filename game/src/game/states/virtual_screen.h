#pragma once
// The virtual screen every game layout is made for (the current platform's resolution), and
// drawing a target over all of it.
#include "core/vector2.h"
#include "render/render_system_dx8.h"

namespace VX {
class RenderTarget;
}

inline VX::Vector2<float> virtualScreenSize()
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    VX::RenderSystemDX8::getVirtualSize(width, height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// Draws a target's sprite over the whole virtual screen.
void drawTargetFullScreen(VX::RenderTarget* target);
