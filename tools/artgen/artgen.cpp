// artgen <drawing.lua> <face folder> <out.png>
//
// Draws one image from a drawing recipe (size, background, shapes; see painter.h) and writes it
// as an RGBA PNG.
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <vector>

#include "painter.h"
#include "surface_pixels.h"
#include "png_writer.h"
#include "recipe.h"
#include "tool_main.h"

namespace {

int run(int argc, char** argv, FT_Library ft) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: artgen <drawing.lua> <face folder> <out.png>\n");
    return 2;
  }
  contentkit::Recipe r(argv[1]);
  const int w = int(r.number("width")), h = int(r.number("height"));
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) throw contentkit::RecipeError(r.path() + ": size out of range");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  std::vector<uint8_t> pixels;
  try {
    artgen::Painter painter(cr, ft, argv[2]);
    if (r.enter("background")) {
      cairo_set_source_rgba(cr, r.numberAt(1) / 255, r.numberAt(2) / 255, r.numberAt(3) / 255, r.numberAt(4) / 255);
      cairo_paint(cr);
      r.leave();
    }
    r.enterRequired("shapes");
    painter.drawShapes(r);
    r.leave();
    pixels = artgen::straightRgba(surface);
  } catch (...) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    throw;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  contentkit::writePngRgba(argv[3], w, h, pixels);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  FT_Library ft = nullptr;
  if (FT_Init_FreeType(&ft)) {
    std::fprintf(stderr, "artgen: FreeType failed to start\n");
    return 1;
  }
  const int rc = contentkit::toolMain("artgen", argc, argv, [ft](int c, char** v) { return run(c, v, ft); });
  // Drop cairo's caches (and with them the faces) before FreeType goes.
  cairo_debug_reset_static_data();
  FT_Done_FreeType(ft);
  return rc;
}
