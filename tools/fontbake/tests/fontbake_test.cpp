/*
 * Tests the character collector, the glyph atlas and the font script writer. The atlas tests
 * render real faces from the folder named by VX_FACE_DIR and check both the cell geometry and the
 * texels. The script is run in a Lua state and its globals are read back, so the test judges the
 * values a reader gets and not the exact text.
 */
#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "char_set.h"
#include "font_script.h"
#include "glyph_atlas.h"

using namespace fontbake;

namespace {

const std::string kFaces = VX_FACE_DIR;

// The codes 32 to 126 in ascending order, as FaceRequest asks. A code's position is therefore the
// code minus 32, which the ink check below relies on.
std::vector<uint32_t> ascii() {
  std::vector<uint32_t> v;
  for (uint32_t c = 32; c <= 126; ++c) v.push_back(c);
  return v;
}

// A texel has four bytes with alpha last. The position must lie inside the texture, since nothing
// is checked here.
uint8_t alphaAt(const Atlas& a, int x, int y) { return a.rgba()[(size_t(y) * size_t(a.width()) + size_t(x)) * 4 + 3]; }

}  // namespace

// Each case pairs raw bytes with the codes they must yield. The euro sign E2 82 AC decodes as 2,
// then 0x82, then 0x20AC, six more bits per following byte.
TEST(CharSetTest, KeepsPrintableCodePointsOnly) {
  struct Case {
    const char* text;
    std::set<uint32_t> codes;
  } cases[] = {
      {"aba", {'a', 'b'}},
      {"\t\n x\x7F", {' ', 'x'}},
      {"\xC3\xA9\xE2\x82\xAC", {0xE9, 0x20AC}},   // é €
      {"\xC2\x85", {}},                           // C1 control
      {"\xEF\xBF\xBF", {}},                       // U+FFFF has no place in a 16-bit map
      {"\xF0\x9F\x98\x80", {}},                   // beyond the 16-bit map
      {"\xFF" "a\xC3", {'a'}},                    // stray byte, truncated tail
      {"\xC3(", {'('}},                           // broken sequence: the next byte still counts
  };
  for (const auto& c : cases) {
    // The collector only adds to its set, so every case needs a fresh one.
    std::set<uint32_t> got;
    collectCodes(c.text, got);
    EXPECT_EQ(got, c.codes) << c.text;
  }
}

// The parameter is the scale handed to the atlas.
class AtlasTest : public ::testing::TestWithParam<double> {};

TEST_P(AtlasTest, CellsFitTheTextureWithoutOverlapAndHoldTheirInk) {
  const std::vector<FaceRequest> faces = {
      {kFaces + "/DejaVuSans.ttf", 14, ascii()},
      {kFaces + "/DejaVuSans-Bold.ttf", 20, ascii()},
  };
  Atlas atlas;
  const int pad = 2;
  auto result = atlas.build(faces, GetParam(), pad);
  ASSERT_EQ(result.size(), 2u);
  const int w = atlas.width(), h = atlas.height();
  // A power of two shares no bit with the number below it: 512 & 511 is 0.
  EXPECT_EQ(w & (w - 1), 0);
  EXPECT_EQ(h & (h - 1), 0);

  // The pointers stay valid because result is not changed after this.
  std::vector<const Cell*> all;
  for (const auto& face : result) {
    EXPECT_TRUE(face.missing.empty());
    ASSERT_EQ(face.cells.size(), ascii().size());
    for (size_t i = 0; i < face.cells.size(); ++i) {
      const Cell& c = face.cells[i];
      EXPECT_EQ(c.code, ascii()[i]);
      EXPECT_EQ(c.h, face.cells[0].h) << "every cell is one line tall";
      EXPECT_GE(c.w, 1);
      EXPECT_GE(c.x, 0);
      EXPECT_GE(c.y, 0);
      EXPECT_LE(c.x + c.w, w);
      EXPECT_LE(c.y + c.h, h);
      all.push_back(&c);
    }
  }
  // Padding keeps filtering from picking up a neighbour: cells stay `pad` apart.
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      const Cell& a = *all[i];
      const Cell& b = *all[j];
      // A gap on one axis is enough. With pad 2, a cell at x 2 that is 6 wide lets its neighbour
      // start at x 10.
      bool apart = a.x + a.w + pad <= b.x || b.x + b.w + pad <= a.x || a.y + a.h + pad <= b.y || b.y + b.h + pad <= a.y;
      EXPECT_TRUE(apart) << a.code << " and " << b.code;
    }

  // Ink only inside cells; the space is empty; a capital has solid ink; colour stays white.
  std::vector<bool> inCell(size_t(w) * size_t(h), false);
  // Marks every texel that some cell covers, so that all the others can be required to have zero
  // alpha.
  for (const Cell* c : all)
    for (int y = c->y; y < c->y + c->h; ++y)
      for (int x = c->x; x < c->x + c->w; ++x) inCell[size_t(y) * w + x] = true;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!inCell[size_t(y) * w + x]) {
        // An assertion that stops the test avoids one failure message per texel.
        ASSERT_EQ(alphaAt(atlas, x, y), 0) << x << "," << y;
      }
    }
  for (size_t i = 0; i < atlas.rgba().size(); i += 4) {
    ASSERT_EQ(atlas.rgba()[i], 255);
    ASSERT_EQ(atlas.rgba()[i + 1], 255);
    ASSERT_EQ(atlas.rgba()[i + 2], 255);
  }
  for (const auto& face : result) {
    const Cell& space = face.cells[0];
    // 'H' - 32 is 40, the position of H in the requested codes.
    const Cell& capital = face.cells['H' - 32];
    int spaceInk = 0, capitalMax = 0;
    for (int y = 0; y < space.h; ++y)
      for (int x = 0; x < space.w; ++x) spaceInk += alphaAt(atlas, space.x + x, space.y + y);
    for (int y = 0; y < capital.h; ++y)
      for (int x = 0; x < capital.w; ++x) capitalMax = std::max<int>(capitalMax, alphaAt(atlas, capital.x + x, capital.y + y));
    EXPECT_EQ(spaceInk, 0);
    EXPECT_EQ(capitalMax, 255);
  }
}

// The face sizes 14 and 20 become 21 and 30 at scale 1.5, and 42 and 60 at scale 3.
INSTANTIATE_TEST_SUITE_P(Scales, AtlasTest, ::testing::Values(1.0, 1.5, 3.0));

TEST(AtlasBuildTest, GrowsWithScaleAndReportsMissingGlyphs) {
  Atlas small, large;
  // The face is expected to lack 0x4E00. Such a code is reported in missing and does not stop the
  // build.
  auto a = small.build({{kFaces + "/DejaVuSans.ttf", 14, {'A', 0x4E00}}}, 1.0, 2);
  auto b = large.build({{kFaces + "/DejaVuSans.ttf", 14, {'A', 0x4E00}}}, 3.0, 2);
  ASSERT_EQ(a[0].cells.size(), 1u);
  EXPECT_EQ(a[0].missing, std::vector<uint32_t>{0x4E00});
  // Cells are rounded to whole pixels at either scale, and the small cell's rounding is tripled
  // here, so the sizes match only within a tolerance.
  EXPECT_NEAR(b[0].cells[0].h, 3.0 * a[0].cells[0].h, 3.0);
  EXPECT_NEAR(b[0].cells[0].w, 3.0 * a[0].cells[0].w, 3.0);
  // Unlike a missing glyph, a face file that cannot be opened throws.
  EXPECT_THROW(small.build({{kFaces + "/NoSuchFace.ttf", 14, {'A'}}}, 1.0, 2), std::runtime_error);
}

namespace {

// Reads a list global {{code, x, y, w, h}, ...} back from a Lua state.
std::vector<Cell> readList(lua_State* L, const char* name) {
  std::vector<Cell> out;
  lua_getglobal(L, name);
  EXPECT_TRUE(lua_istable(L, -1)) << name;
  // The table test is repeated in the condition so that a missing global gives an empty list,
  // where taking its length would not be valid.
  for (int i = 1; lua_istable(L, -1) && i <= int(lua_objlen(L, -1)); ++i) {
    lua_rawgeti(L, -1, i);
    double f[5];
    for (int k = 0; k < 5; ++k) {
      // The row is on top of the stack again each time round, because every field is popped once
      // read. Lua counts from 1, hence k + 1.
      lua_rawgeti(L, -1, k + 1);
      f[k] = lua_tonumber(L, -1);
      lua_pop(L, 1);
    }
    out.push_back({uint32_t(f[0]), int(f[1]), int(f[2]), int(f[3]), int(f[4])});
    lua_pop(L, 1);
  }
  // Removes the global itself and leaves the stack as it was found.
  lua_pop(L, 1);
  return out;
}

// Cell has no comparison operator, so the lists are compared field by field and in order.
bool same(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].code != b[i].code || a[i].x != b[i].x || a[i].y != b[i].y || a[i].w != b[i].w || a[i].h != b[i].h)
      return false;
  return true;
}

}  // namespace

TEST(FontScriptTest, LevelsReadBackUnderTheirNumberedKeys) {
  const std::vector<ScriptLevel> levels = {
      {"font2_image", 1.0, {{32, 2, 2, 6, 23}, {65, 10, 2, 14, 23}}},
      {"font2_mip1_image", 1.5, {{32, 2, 2, 9, 35}, {65, 13, 2, 21, 35}}},
  };
  const std::string script = makeFontScript("test font", levels);
  // No Lua libraries are opened, since the script consists of plain assignments.
  lua_State* L = luaL_newstate();
  ASSERT_EQ(luaL_dostring(L, script.c_str()), 0) << lua_tostring(L, -1);
  lua_getglobal(L, "Image");
  EXPECT_STREQ(lua_tostring(L, -1), "font2_image");
  lua_getglobal(L, "MIP1");
  EXPECT_STREQ(lua_tostring(L, -1), "font2_mip1_image");
  lua_getglobal(L, "MIP0Scale");
  EXPECT_EQ(lua_tonumber(L, -1), 1.0);
  lua_getglobal(L, "MIP1Scale");
  EXPECT_EQ(lua_tonumber(L, -1), 1.5);
  lua_getglobal(L, "MIP2");
  // Two levels must not leave a key for a third.
  EXPECT_TRUE(lua_isnil(L, -1));
  // Drops the values pushed by the lookups above.
  lua_settop(L, 0);
  EXPECT_TRUE(same(readList(L, "CharList"), levels[0].cells));
  EXPECT_TRUE(same(readList(L, "CharList1"), levels[1].cells));
  lua_close(L);
}

TEST(FontScriptTest, RefusesLevelsWithDifferentGlyphsOrTooManyLevels) {
  ScriptLevel a{"a_image", 1.0, {{32, 0, 0, 4, 10}}};
  ScriptLevel b{"b_image", 2.0, {}};
  // One cell against none: the levels differ in their glyph count.
  EXPECT_THROW(makeFontScript("x", {a, b}), std::runtime_error);
  // Five levels are one more than the limit, and the empty list below is one fewer than the
  // minimum.
  EXPECT_THROW(makeFontScript("x", {a, a, a, a, a}), std::runtime_error);
  EXPECT_THROW(makeFontScript("x", {}), std::runtime_error);
}
