#include "scene.h"

#include <algorithm>
#include <cmath>

namespace moviegen {

int frameCount(const Scene& scene) { return std::max(1, int(std::lround(scene.seconds * scene.fps))); }

namespace {

// A regular hexagon in one frame: its edge normals and centre-to-edge distance, worked out once
// per frame instead of for every sample of every pixel (the trigonometry was most of a movie's
// time). The same values as before, so the same pixels.
struct FrameHex {
  double inner = 0;       // centre to edge
  double cosines[6] = {}, sines[6] = {};  // edge normals

  FrameHex(double radius, double angle) {
    const double pi = 3.14159265358979323846;
    inner = radius * std::cos(pi / 6);
    for (int k = 0; k < 6; ++k) {
      const double a = angle + pi / 6 + k * pi / 3;
      cosines[k] = std::cos(a);
      sines[k] = std::sin(a);
    }
  }
  bool inside(double px, double py) const {
    for (int k = 0; k < 6; ++k)
      if (px * cosines[k] + py * sines[k] > inner) return false;
    return true;
  }
};

}  // namespace

std::vector<uint8_t> drawFrame(const Scene& scene, int frame) {
  const double pi = 3.14159265358979323846;
  const double t = double(frame) / scene.fps;
  std::vector<uint8_t> rgb(size_t(scene.width) * scene.height * 3);
  std::vector<double> fades;
  std::vector<FrameHex> shapes;
  for (const Hex& h : scene.hexes) {
    fades.push_back(std::clamp((t - h.start) * 2.0, 0.0, 1.0));
    const double radius = h.radius * (1.0 + h.pulse * std::sin(2 * pi * t));
    shapes.emplace_back(radius, h.spin * t * pi / 180.0);
  }
  for (int y = 0; y < scene.height; ++y) {
    const double f = scene.height > 1 ? double(y) / (scene.height - 1) : 0.0;
    Rgb row{scene.top.r + (scene.bottom.r - scene.top.r) * f, scene.top.g + (scene.bottom.g - scene.top.g) * f,
            scene.top.b + (scene.bottom.b - scene.top.b) * f};
    for (int x = 0; x < scene.width; ++x) {
      Rgb c = row;
      for (size_t i = 0; i < scene.hexes.size(); ++i) {
        const Hex& h = scene.hexes[i];
        const double fade = fades[i];
        if (fade <= 0) continue;
        // Two samples per axis smooth the edges a little.
        int hits = 0;
        for (int s = 0; s < 4; ++s) {
          const double sx = x + 0.25 + 0.5 * (s & 1) - h.x;
          const double sy = y + 0.25 + 0.5 * (s >> 1) - h.y;
          hits += shapes[i].inside(sx, sy);
        }
        const double a = fade * hits / 4.0;
        c.r += (h.color.r - c.r) * a;
        c.g += (h.color.g - c.g) * a;
        c.b += (h.color.b - c.b) * a;
      }
      uint8_t* out = &rgb[(size_t(y) * scene.width + x) * 3];
      out[0] = uint8_t(std::clamp(std::lround(c.r), 0L, 255L));
      out[1] = uint8_t(std::clamp(std::lround(c.g), 0L, 255L));
      out[2] = uint8_t(std::clamp(std::lround(c.b), 0L, 255L));
    }
  }
  return rgb;
}

}  // namespace moviegen
