// moviegen <recipe.lua> <out.ogv>
//
// Draws a movie recipe (a gradient with spinning, pulsing hexagons) and writes it as Ogg Theora.
// The same recipe always produces the same file.
//
// Recipe keys: width, height (multiples of 16; 320 x 240), fps (25), seconds (3), quality
// (0 .. 63; 48), serial (Ogg stream number; 1), top and bottom (gradient colours {r, g, b}),
// hexes = list of {x, y, radius, color = {r, g, b}, spin (degrees per second; 0), pulse (share
// of the radius; 0), start (seconds before it fades in; 0)}.
#include <cstdio>
#include <string>

#include "output_file.h"
#include "recipe.h"
#include "tool_main.h"
#include "scene.h"
#include "theora_writer.h"

using namespace moviegen;

namespace {

Rgb readColor(contentkit::Recipe& r, const char* key) {
  r.enterRequired(key);
  Rgb c{r.numberAt(1), r.numberAt(2), r.numberAt(3)};
  r.leave();
  return c;
}

int run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: moviegen <recipe.lua> <out.ogv>\n");
    return 2;
  }
  contentkit::Recipe r(argv[1]);
  Scene scene;
  scene.width = int(r.number("width", 320));
  scene.height = int(r.number("height", 240));
  scene.fps = int(r.number("fps", 25));
  scene.seconds = r.number("seconds", 3);
  scene.top = readColor(r, "top");
  scene.bottom = readColor(r, "bottom");
  if (r.enter("hexes")) {
    for (int i = 1; i <= r.length(); ++i) {
      r.enterIndex(i);
      Hex h;
      h.x = r.number("x");
      h.y = r.number("y");
      h.radius = r.number("radius");
      h.color = readColor(r, "color");
      h.spin = r.number("spin", 0);
      h.pulse = r.number("pulse", 0);
      h.start = r.number("start", 0);
      scene.hexes.push_back(h);
      r.leave();
    }
    r.leave();
  }
  VideoFormat format{scene.width, scene.height, scene.fps, int(r.number("quality", 48)), int(r.number("serial", 1))};
  contentkit::writeFile(argv[2], encodeTheora(format, frameCount(scene), [&](int n) { return drawFrame(scene, n); }));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return contentkit::toolMain("moviegen", argc, argv, run);
}
