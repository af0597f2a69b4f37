#pragma once
// The virtual screen every game layout is made for (the current platform's resolution).
#include "core/vector2.h"
#include "render/render_system_dx8.h"

inline VX::Vector2<float> virtualScreenSize()
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    VX::RenderSystemDX8::getVirtualSize(width, height);
    return {static_cast<float>(width), static_cast<float>(height)};
}
