#pragma once
// A movie scene: a vertical colour gradient with spinning, pulsing hexagons, drawn frame by
// frame into RGB pixels. The same scene and frame number always give the same pixels.
#include <cstdint>
#include <vector>

namespace moviegen {

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..255
};

struct Hex {
  double x = 0, y = 0;    // centre, pixels
  double radius = 10;     // centre to corner, pixels
  Rgb color;
  double spin = 0;        // degrees per second
  double pulse = 0;       // radius grows and shrinks by this share once per second
  double start = 0;       // seconds: the hexagon fades in from here over half a second
};

struct Scene {
  int width = 320;        // multiples of 16
  int height = 240;
  int fps = 25;
  double seconds = 3;
  Rgb top, bottom;
  std::vector<Hex> hexes;
};

int frameCount(const Scene& scene);
// RGB bytes, row by row, of frame n.
std::vector<uint8_t> drawFrame(const Scene& scene, int frame);

}  // namespace moviegen
