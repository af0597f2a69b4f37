/*
 * Turns the shape tables of a recipe into cairo drawing calls. drawShapes walks the list currently
 * open on the recipe; for each entry drawShape builds one path, and paint then fills and strokes
 * that same path with the colour or gradient that setSource picks. The recipe's open-table stack
 * is a cursor shared by all these methods: whatever a step enters it must leave again, or the next
 * key is looked up in the wrong table. Font faces are opened on first use and kept by file name
 * until the Painter is destroyed.
 */
#include "painter.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace artgen {

using contentkit::Recipe;
using contentkit::RecipeError;

namespace {

// Only the address counts: cairo uses it to tell one piece of user data from another.
cairo_user_data_key_t ftFaceKey;

void doneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

Painter::Painter(cairo_t* cr, FT_Library ft, std::string faceDir)
    : cr_(cr), faceDir_(std::move(faceDir)), ft_(ft) {}

Painter::~Painter() {
  for (auto& [name, f] : faces_) cairo_font_face_destroy(f);
}

// The map owns one reference to each face, so callers must not destroy what they get. A file that
// fails to open is not remembered and is tried again next time.
cairo_font_face_t* Painter::face(const std::string& file) {
  if (auto it = faces_.find(file); it != faces_.end()) return it->second;
  FT_Face f = nullptr;
  if (FT_New_Face(ft_, (faceDir_ + "/" + file).c_str(), 0, &f)) throw std::runtime_error(file + ": cannot open face");
  // cairo may keep the face in its caches after we let go; it closes the FreeType face itself.
  cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(f, 0);
  // From here on cairo closes the FreeType face when the last reference to ff goes. If attaching
  // fails, f is still ours, so both are released by hand, the cairo face first because it uses f.
  if (cairo_font_face_set_user_data(ff, &ftFaceKey, f, doneFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(ff);
    FT_Done_Face(f);
    throw std::runtime_error(file + ": cairo cannot use the face");
  }
  faces_[file] = ff;
  return ff;
}

void Painter::drawShapes(Recipe& r) {
  for (int i = 1; i <= r.length(); ++i) {
    r.enterIndex(i);
    drawShape(r, i);
    r.leave();
  }
}

void Painter::drawShape(Recipe& r, int index) {
  const std::string kind = r.text("kind");
  cairo_new_path(cr_);
  if (kind == "rect") {
    const double x = r.number("x"), y = r.number("y"), w = r.number("w"), h = r.number("h");
    // The corner radius is capped at half the shorter side, so opposite corners never overlap: w =
    // 10, h = 4, radius = 5 gives 2.
    const double rad = std::min(r.number("radius", 0), std::min(w, h) / 2);
    if (rad <= 0) {
      cairo_rectangle(cr_, x, y, w, h);
    } else {
      // A quarter turn. With y pointing down, growing angles run clockwise, so the arcs go top
      // right, bottom right, bottom left, top left, and cairo joins them with the straight edges.
      const double q = std::numbers::pi / 2;
      cairo_arc(cr_, x + w - rad, y + rad, rad, -q, 0);
      cairo_arc(cr_, x + w - rad, y + h - rad, rad, 0, q);
      cairo_arc(cr_, x + rad, y + h - rad, rad, q, 2 * q);
      cairo_arc(cr_, x + rad, y + rad, rad, 2 * q, 3 * q);
      cairo_close_path(cr_);
    }
  } else if (kind == "circle" || kind == "hexagon") {
    r.enterRequired("center");
    const double cx = r.numberAt(1), cy = r.numberAt(2);
    // Back to the shape's own table, where radius and angle are looked up.
    r.leave();
    const double rad = r.number("radius");
    if (kind == "circle") {
      cairo_arc(cr_, cx, cy, rad, 0, 2 * std::numbers::pi);
    } else {
      // Pointy-top at angle 0; `angle` turns it, in degrees.
      const double a0 = (r.number("angle", 0) - 90) * std::numbers::pi / 180;
      for (int k = 0; k < 6; ++k) {
        // Corners lie a sixth of a turn apart. With angle 0 the first is straight above the
        // centre: centre (50, 50) and radius 40 start at (50, 10).
        const double a = a0 + k * std::numbers::pi / 3;
        cairo_line_to(cr_, cx + rad * std::cos(a), cy + rad * std::sin(a));
      }
    }
    cairo_close_path(cr_);
  } else if (kind == "polygon") {
    auto pts = r.numbers("points");
    if (pts.size() < 6 || pts.size() % 2) throw RecipeError(r.path() + ": polygon needs 3 or more x, y pairs");
    // The path is empty here, so the first cairo_line_to only sets the starting point.
    for (size_t k = 0; k < pts.size(); k += 2) cairo_line_to(cr_, pts[k], pts[k + 1]);
    cairo_close_path(cr_);
  } else if (kind == "text") {
    textPath(r);
  } else {
    throw RecipeError(r.path() + ": shape " + std::to_string(index) + " has unknown kind \"" + kind + "\"");
  }
  // The fill goes first so that the stroke lies on top of it. Both calls keep the path; the next
  // shape's cairo_new_path drops it.
  paint(r, "fill", false);
  paint(r, "stroke", true);
}

void Painter::textPath(Recipe& r) {
  const std::string text = r.text("text");
  cairo_set_font_face(cr_, face(r.text("face")));
  cairo_set_font_size(cr_, r.number("size"));
  // Outlines without hinting: the same shapes on every machine.
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, opt);
  cairo_font_options_destroy(opt);
  cairo_text_extents_t ext;
  cairo_text_extents(cr_, text.c_str(), &ext);
  r.enterRequired("at");
  double x = r.numberAt(1);
  const double y = r.numberAt(2);
  r.leave();
  const std::string align = r.text("align", "left");
  // The advance is the pen's travel, not the inked width. Centred at x = 100 with an advance of
  // 80, the text starts at 60.
  if (align == "center") x -= ext.x_advance / 2;
  else if (align == "right") x -= ext.x_advance;
  else if (align != "left") throw RecipeError(r.path() + ": align is left, center or right");
  cairo_move_to(cr_, x, y);
  cairo_text_path(cr_, text.c_str());
  // The path already holds the outlines, so the context can let go of the face.
  cairo_set_font_face(cr_, nullptr);
}

void Painter::paint(Recipe& r, const char* key, bool stroke) {
  // An absent paint key is no error: that fill or stroke is skipped. setSource has left the paint
  // table again by the time lineWidth is read from the shape.
  if (!setSource(r, key)) return;
  if (stroke) {
    cairo_set_line_width(cr_, r.number("lineWidth", 1));
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr_);
  } else {
    cairo_fill_preserve(cr_);
  }
  // Replaces the source so that the context no longer holds a reference to a gradient.
  cairo_set_source_rgba(cr_, 0, 0, 0, 0);
}

bool Painter::setSource(Recipe& r, const char* key) {
  if (!r.enter(key)) return false;
  // A gradient table has only named keys, so its length is 0. A list of three numbers is no colour
  // either and ends in the error below.
  if (r.length() == 4) {
    cairo_set_source_rgba(cr_, r.numberAt(1) / 255, r.numberAt(2) / 255, r.numberAt(3) / 255, r.numberAt(4) / 255);
    r.leave();
    return true;
  }
  cairo_pattern_t* p = nullptr;
  if (auto v = r.numbers("linear"); !v.empty()) {
    if (v.size() != 4) throw RecipeError(r.path() + ": linear = {x0, y0, x1, y1}");
    p = cairo_pattern_create_linear(v[0], v[1], v[2], v[3]);
  } else if (auto w = r.numbers("radial"); !w.empty()) {
    if (w.size() != 6) throw RecipeError(r.path() + ": radial = {cx0, cy0, r0, cx1, cy1, r1}");
    p = cairo_pattern_create_radial(w[0], w[1], w[2], w[3], w[4], w[5]);
  } else {
    throw RecipeError(r.path() + ": " + key + " must be {r, g, b, a} or a gradient");
  }
  // The pattern is a bare pointer, so a bad stop must release it before the error travels on.
  try {
    r.enterRequired("stops");
    for (int i = 1; i <= r.length(); ++i) {
      r.enterIndex(i);
      cairo_pattern_add_color_stop_rgba(p, r.numberAt(1), r.numberAt(2) / 255, r.numberAt(3) / 255,
                                        r.numberAt(4) / 255, r.numberAt(5) / 255);
      r.leave();
    }
    r.leave();
  } catch (...) {
    cairo_pattern_destroy(p);
    throw;
  }
  cairo_set_source(cr_, p);
  // The context took its own reference in cairo_set_source, so ours can go.
  cairo_pattern_destroy(p);
  r.leave();
  return true;
}

}  // namespace artgen
