#pragma once
// 4 x 4 matrices of the renderer in the row-vector convention (a point is a row vector on the
// left, so the translation is the last row), as the device takes them.
#include "platform/device/device_types.h"

namespace VX::matrix4 {

gfx::Matrix identity();
gfx::Matrix scaling(float sx, float sy, float sz);
gfx::Matrix translation(float tx, float ty, float tz);
gfx::Matrix rotationZ(float radians);
// a x b: a's transform first; the device's own product.
using gfx::multiply;
gfx::Matrix transpose(const gfx::Matrix& m);
// Left-handed off-centre orthographic projection (z from zn..zf to 0..1).
gfx::Matrix orthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);
// (x, y, z, 1) x m, divided by w.
void transformPoint(const gfx::Matrix& m, float x, float y, float z, float out[3]);

} // namespace VX::matrix4
