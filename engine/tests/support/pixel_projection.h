#pragma once
// The engine's projection with the identity view, for tests that draw straight through the device.
#include "platform/device/device_types.h"

namespace VX::test {

// Point (x, y) of a w x h target lands on pixel (x - 0.5, y - 0.5), y downward.
inline gfx::Matrix pixelProjection(float w, float h)
{
    gfx::Matrix m{};
    m.m[0][0] = 2.0f / w;
    m.m[1][1] = -2.0f / h;
    m.m[2][2] = 1.0f / 128.0f;
    m.m[3][0] = -1.0f - 1.0f / w;
    m.m[3][1] = 1.0f + 1.0f / h;
    m.m[3][3] = 1.0f;
    return m;
}

} // namespace VX::test
