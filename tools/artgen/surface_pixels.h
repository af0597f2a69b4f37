#pragma once
// Pixels of a cairo image surface as the PNG writer wants them.
#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace artgen {

// cairo keeps premultiplied, native-endian ARGB32; this returns straight RGBA bytes, row by row.
// Fully transparent pixels come out as 0, 0, 0, 0.
std::vector<uint8_t> straightRgba(cairo_surface_t* surface);

}  // namespace artgen
