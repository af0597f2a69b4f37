#pragma once
// Draws the shapes of a drawing recipe onto a cairo surface.
//
// Shapes (the recipe's `shapes` list, drawn in order):
//   rect     x, y, w, h [, radius]           circle  center = {x, y}, radius
//   hexagon  center, radius [, angle]        polygon points = {x1, y1, x2, y2, ...}
//   text     text, face, size, at = {x, y} [, align = "left"|"center"|"right"]
// Each shape takes `fill` and/or `stroke` paints and `lineWidth`. A paint is a colour
// {r, g, b, a} (0..255) or a gradient {linear = {x0, y0, x1, y1} | radial = {cx0, cy0, r0,
// cx1, cy1, r1}, stops = {{offset, r, g, b, a}, ...}}.
#include <map>
#include <string>

#include "recipe.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;
typedef struct FT_LibraryRec_* FT_Library;

namespace artgen {

class Painter {
public:
  // `ft` must outlive every cairo object, including cairo's font caches (see artgen.cpp).
  Painter(cairo_t* cr, FT_Library ft, std::string faceDir);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws every shape of the recipe's current `shapes` list. Throws contentkit::RecipeError.
  void drawShapes(contentkit::Recipe& r);

private:
  void drawShape(contentkit::Recipe& r, int index);
  void paint(contentkit::Recipe& r, const char* key, bool stroke);
  bool setSource(contentkit::Recipe& r, const char* key);
  void textPath(contentkit::Recipe& r);
  cairo_font_face_t* face(const std::string& file);

  cairo_t* cr_;
  std::string faceDir_;
  FT_Library ft_;
  std::map<std::string, cairo_font_face_t*> faces_;
};

}  // namespace artgen
