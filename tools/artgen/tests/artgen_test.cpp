/*
 * Checks the drawing path from recipe text to pixels. Drawing writes the shapes into a temporary
 * Lua file, runs it through Recipe and Painter onto a surface, and keeps the converted pixels for
 * the tests to sample. draw() must come before at() or alphaSum(), since there are no pixels until
 * then.
 */
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "painter.h"
#include "recipe.h"
#include "surface_pixels.h"

namespace fs = std::filesystem;

namespace {

// Draws `shapes` (Lua source of the list) on a transparent w x h surface; straight RGBA back.
class Drawing {
public:
  Drawing(int w, int h, const std::string& shapes) : w_(w) {
    // The name depends only on the process id, so two Drawings alive at once in one process would
    // share the file.
    path_ = fs::temp_directory_path() / ("artgen_test_" + std::to_string(::getpid()) + ".lua");
    std::ofstream(path_) << "shapes = " << shapes << "\n";
    FT_Init_FreeType(&ft_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surface_);
  }
  ~Drawing() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    // Cached faces are closed through FreeType, so cairo's caches must be emptied before the
    // library shuts down.
    cairo_debug_reset_static_data();
    FT_Done_FreeType(ft_);
    fs::remove(path_);
  }
  void draw() {
    contentkit::Recipe r(path_.string());
    artgen::Painter painter(cr_, ft_, VX_FACE_DIR);
    r.enterRequired("shapes");
    painter.drawShapes(r);
    r.leave();
    pixels_ = artgen::straightRgba(surface_);
  }
  // x and y must lie inside the surface; they are not checked.
  std::vector<int> at(int x, int y) const {
    const uint8_t* p = &pixels_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Sums the alpha over x0 <= x < x1 and y0 <= y < y1, as a measure of how much ink lies there.
  int alphaSum(int x0, int x1, int y0, int y1) const {
    int s = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) s += at(x, y)[3];
    return s;
  }

private:
  int w_;
  fs::path path_;
  FT_Library ft_ = nullptr;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  std::vector<uint8_t> pixels_;
};

// The tolerance of 1 covers the 8-bit premultiplied storage: 200 at alpha 128 is kept as 100 and
// comes back as 199.
void near(const std::vector<int>& got, const std::vector<int>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1) << "channel " << i;
}

}  // namespace

TEST(ArtgenTest, TranslucentPaintComesOutStraightNotPremultiplied) {
  Drawing d(20, 20, "{ { kind = 'rect', x = 0, y = 0, w = 10, h = 20, fill = { 200, 100, 50, 128 } } }");
  d.draw();
  // Premultiplied bytes would show about 100 here instead of 200.
  near(d.at(5, 10), {200, 100, 50, 128});
  near(d.at(15, 10), {0, 0, 0, 0});
}

TEST(ArtgenTest, ShapesCoverWhereTheirGeometrySays) {
  // Pointy-top hexagon of radius 40 at (50, 50): vertices at y = 10 and 90, flat sides at
  // x = 50 -/+ 34.6.
  Drawing d(100, 100,
            "{ { kind = 'hexagon', center = { 50, 50 }, radius = 40, fill = { 255, 255, 255, 255 } },"
            "  { kind = 'circle', center = { 50, 50 }, radius = 5, fill = { 0, 0, 255, 255 } },"
            "  { kind = 'polygon', points = { 0, 0, 8, 0, 0, 8 }, fill = { 0, 255, 0, 255 } } }");
  d.draw();
  // The pairs of samples straddle an edge: y = 14 and 6 around the top corner at 10, x = 18 and 13
  // around the left side at 15.4.
  near(d.at(50, 14), {255, 255, 255, 255});
  near(d.at(50, 6), {0, 0, 0, 0});
  near(d.at(18, 50), {255, 255, 255, 255});
  near(d.at(13, 50), {0, 0, 0, 0});
  // The circle comes later in the list, so it covers the hexagon.
  near(d.at(50, 50), {0, 0, 255, 255});
  near(d.at(1, 1), {0, 255, 0, 255});
}

TEST(ArtgenTest, GradientsRunBetweenTheirStops) {
  Drawing d(101, 4,
            "{ { kind = 'rect', x = 0, y = 0, w = 101, h = 4,"
            "    fill = { linear = { 0, 0, 100, 0 }, stops = { { 0, 0, 0, 0, 255 }, { 1, 255, 255, 255, 255 } } } } }");
  d.draw();
  // Pixels are sampled near their centres: x = 0 lies about 0.5% along the gradient, roughly 1 of
  // 255, and x = 50 about halfway. The centre of x = 100 is past the last stop and keeps its
  // colour.
  EXPECT_LT(d.at(0, 2)[0], 4);
  EXPECT_NEAR(d.at(50, 2)[0], 128, 3);
  EXPECT_GT(d.at(100, 2)[0], 251);
}

TEST(ArtgenTest, CentredTextInksBothSidesOfItsAnchor) {
  Drawing d(200, 60,
            "{ { kind = 'text', text = 'Hex', face = 'DejaVuSans-Bold.ttf', size = 40, at = { 100, 45 },"
            "    align = 'center', fill = { 255, 255, 255, 255 } } }");
  d.draw();
  const int left = d.alphaSum(0, 100, 0, 60), right = d.alphaSum(100, 200, 0, 60);
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  // The letters differ in weight, so the halves need only be roughly equal.
  EXPECT_NEAR(double(left) / right, 1.0, 0.35);
  EXPECT_EQ(d.alphaSum(0, 30, 0, 60), 0);
}

// The entries are, in order, an unknown kind, a missing h, a colour of three numbers, a polygon of
// two points, a missing font file and an unknown alignment. The font failure is a plain
// std::runtime_error, so the test expects that base class rather than RecipeError.
TEST(ArtgenTest, MistakesInARecipeAreReported) {
  const char* bad[] = {
      "{ { kind = 'star', center = { 1, 1 }, radius = 1 } }",
      "{ { kind = 'rect', x = 0, y = 0, w = 4 } }",
      "{ { kind = 'rect', x = 0, y = 0, w = 4, h = 4, fill = { 1, 2, 3 } } }",
      "{ { kind = 'polygon', points = { 0, 0, 1, 1 } } }",
      "{ { kind = 'text', text = 'x', face = 'NoSuchFace.ttf', size = 10, at = { 0, 0 } } }",
      "{ { kind = 'text', text = 'x', face = 'DejaVuSans.ttf', size = 10, at = { 0, 0 }, align = 'middle' } }",
  };
  for (const char* shapes : bad) {
    Drawing d(8, 8, shapes);
    EXPECT_THROW(d.draw(), std::runtime_error) << shapes;
  }
}
