/*
 * Builds and applies the renderer's matrices by filling in the entries that differ from zero or
 * identity.
 */
#include "render/matrix4.h"

#include <cmath>

namespace VX::matrix4 {

gfx::Matrix identity() { return scaling(1.0f, 1.0f, 1.0f); }

gfx::Matrix scaling(float sx, float sy, float sz)
{
    gfx::Matrix m{};
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    m.m[2][2] = sz;
    m.m[3][3] = 1.0f;
    return m;
}

gfx::Matrix translation(float tx, float ty, float tz)
{
    gfx::Matrix m = identity();
    m.m[3][0] = tx;
    m.m[3][1] = ty;
    m.m[3][2] = tz;
    return m;
}

gfx::Matrix rotationZ(float radians)
{
    gfx::Matrix m = identity();
    const float c = std::cos(radians), s = std::sin(radians);
    // A quarter turn has c = 0 and s = 1, so the point (1, 0) goes to (0, 1).
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    return m;
}

gfx::Matrix transpose(const gfx::Matrix& m)
{
    gfx::Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
    return r;
}

// The edges of each pair must differ. With l = 0 and r = 800, x = 0 gives -1 and x = 800 gives 2 -
// 1 = 1.
gfx::Matrix orthoOffCenterLH(float l, float r, float b, float t, float zn, float zf)
{
    gfx::Matrix m{};
    m.m[0][0] = 2.0f / (r - l);
    m.m[1][1] = 2.0f / (t - b);
    m.m[2][2] = 1.0f / (zf - zn);
    m.m[3][0] = (l + r) / (l - r);
    m.m[3][1] = (t + b) / (b - t);
    m.m[3][2] = zn / (zn - zf);
    m.m[3][3] = 1.0f;
    return m;
}

void transformPoint(const gfx::Matrix& m, float x, float y, float z, float out[3])
{
    float v[4];
    for (int j = 0; j < 4; ++j) v[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + m.m[3][j];
    // w must not be zero; the builders above all leave it at 1.
    for (int j = 0; j < 3; ++j) out[j] = v[j] / v[3];
}

} // namespace VX::matrix4
