#pragma once
// Ogg Theora encoding of RGB frames: 4:2:0, one page per frame, a fixed stream serial so that
// the same frames always give the same file.
#include <cstdint>
#include <functional>
#include <vector>

namespace moviegen {

struct VideoFormat {
  int width = 0;   // multiples of 16
  int height = 0;
  int fps = 25;
  int quality = 48;  // 0..63
  int serial = 1;
};

// frame(n) returns the RGB bytes of frame n.
std::vector<uint8_t> encodeTheora(const VideoFormat& format, int frames,
                                  const std::function<std::vector<uint8_t>(int)>& frame);

// Full-range YCbCr of an RGB image (the range the engine's conversion expects), chroma averaged
// over 2 x 2 pixels.
void rgbToYuv420(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& y,
                 std::vector<uint8_t>& u, std::vector<uint8_t>& v);

}  // namespace moviegen
