/*
 * Converts a cairo image surface to tightly packed straight RGBA bytes, undoing the premultiplied
 * alpha pixel by pixel.
 */
#include "surface_pixels.h"

#include <cairo.h>

#include <cstddef>

namespace artgen {

std::vector<uint8_t> straightRgba(cairo_surface_t* s) {
  // Finishes pending drawing before the memory is read directly.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s);
  const int h = cairo_image_surface_get_height(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    // Rows are stride bytes apart, which may be more than w * 4.
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint8_t* o = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
      for (int c = 0; c < 3; ++c) {
        const uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
        // Divides with rounding: v = 100 at a = 128 gives (25500 + 64) / 128 = 199.
        o[c] = a == 0 ? 0 : uint8_t((v * 255 + a / 2) / a);
      }
      o[3] = uint8_t(a);
    }
  }
  return out;
}

}  // namespace artgen
