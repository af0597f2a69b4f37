/*
 * Renders the requested glyphs with FreeType and packs them into one RGBA texture. The build first
 * renders every face into pending glyphs, then tries growing widths until the shelves fit, and
 * last copies the ink and fills in the cell positions. Pending glyphs, result cells and packed
 * positions all follow the same order, which is what lets plain indexes tie them together.
 */
#include "glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace fontbake {

namespace {

struct Bitmap {
  int w = 0, h = 0;
  std::vector<uint8_t> alpha;
};

// A glyph before packing: its cell size and its ink, positioned inside the cell.
struct Pending {
  uint32_t code;
  int cellW, cellH;
  int inkX, inkY;
  Bitmap ink;
};

// Owns the library handle. It must outlive the faces opened from it, so build holds it while
// renderFace opens and closes each face.
struct FtLibrary {
  FT_Library lib = nullptr;
  FtLibrary() {
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType failed to start");
  }
  ~FtLibrary() { FT_Done_FreeType(lib); }
};

struct FtFace {
  FT_Face face = nullptr;
  FtFace(FT_Library lib, const std::string& path) {
    if (FT_New_Face(lib, path.c_str(), 0, &face)) throw std::runtime_error(path + ": cannot open face");
  }
  ~FtFace() { FT_Done_Face(face); }
};

std::vector<Pending> renderFace(FT_Library lib, const FaceRequest& req, double scale,
                                RenderedFace& result) {
  FtFace f(lib, req.facePath);
  // Sizes round to whole pixels: 14 at scale 1.5 gives 21. One that rounds to 0 is refused.
  auto px = static_cast<FT_UInt>(std::lround(req.pixelSize * scale));
  if (px == 0 || FT_Set_Pixel_Sizes(f.face, 0, px))
    throw std::runtime_error(req.facePath + ": cannot set size");
  // FreeType metrics count 1/64 pixels, and adding 63 rounds up: 845 units (13.2 pixels) give 14.
  // The descender is negative below the baseline, hence the minus sign below.
  const int ascent = int((f.face->size->metrics.ascender + 63) >> 6);
  const int descent = int((-f.face->size->metrics.descender + 63) >> 6);
  const int lineH = ascent + descent;

  std::vector<Pending> out;
  for (uint32_t code : req.codes) {
    FT_UInt index = FT_Get_Char_Index(f.face, code);
    if (index == 0) {
      // A missing code gets neither a cell nor a pending glyph, so the two lists stay in step.
      result.missing.push_back(code);
      continue;
    }
    if (FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT) ||
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL))
      throw std::runtime_error(req.facePath + ": cannot render glyph " + std::to_string(code));
    FT_GlyphSlot g = f.face->glyph;
    // The advance rounds to the nearest pixel but is at least 1, so a glyph without advance still
    // has a cell.
    Pending p{code, std::max(1, int((g->advance.x + 32) >> 6)), lineH, 0, 0, {}};
    p.ink.w = int(g->bitmap.width);
    p.ink.h = int(g->bitmap.rows);
    p.ink.alpha.resize(size_t(p.ink.w) * size_t(p.ink.h));
    // The ink is copied because the next load reuses the glyph slot, and row by row because the
    // pitch may exceed the width.
    for (int y = 0; y < p.ink.h; ++y)
      for (int x = 0; x < p.ink.w; ++x)
        p.ink.alpha[size_t(y) * p.ink.w + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
    // Ink that pokes out of its advance cell would be cut; shift it in where the cell allows.
    p.inkX = std::clamp(g->bitmap_left, 0, std::max(0, p.cellW - p.ink.w));
    // bitmap_top counts up from the baseline and inkY down from the cell top: ascent 14 and top 10
    // give row 4.
    p.inkY = ascent - g->bitmap_top;
    out.push_back(std::move(p));
    result.cells.push_back(Cell{code, 0, 0, out.back().cellW, lineH});
  }
  return out;
}

int nextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Shelf packing in list order; returns the used height for a given width, or -1 when a cell
// does not fit across.
int pack(std::vector<Pending*>& cells, std::vector<std::pair<int, int>>& pos, int width, int pad) {
  int x = pad, y = pad, shelf = 0;
  pos.clear();
  for (Pending* c : cells) {
    if (c->cellW + 2 * pad > width) return -1;
    // With pad 2 and width 64, cells 20 wide land at x 2 and 24; a third at 46 would need 68, so
    // it opens a new shelf.
    if (x + c->cellW + pad > width) {
      x = pad;
      y += shelf + pad;
      shelf = 0;
    }
    pos.emplace_back(x, y);
    x += c->cellW + pad;
    shelf = std::max(shelf, c->cellH);
  }
  return y + shelf + pad;
}

}  // namespace

std::vector<RenderedFace> Atlas::build(const std::vector<FaceRequest>& faces, double scale, int padding) {
  FtLibrary ft;
  std::vector<RenderedFace> results(faces.size());
  std::vector<std::vector<Pending>> pending;
  for (size_t i = 0; i < faces.size(); ++i) pending.push_back(renderFace(ft.lib, faces[i], scale, results[i]));

  // These pointers reach into the pending lists, which must not grow from here on.
  std::vector<Pending*> all;
  for (auto& list : pending)
    for (auto& p : list) all.push_back(&p);

  std::vector<std::pair<int, int>> pos;
  int w = 64, h = 0;
  for (;; w *= 2) {
    if (w > 8192) throw std::runtime_error("glyphs do not fit in an 8192 texture");
    int used = pack(all, pos, w, padding);
    if (used < 0) continue;
    h = nextPow2(used);
    // A used height of 300 at width 256 rounds up to 512, so the width doubles and packing starts
    // over.
    if (h <= w) break;
  }
  width_ = w;
  height_ = h;
  // Transparent texels stay white so that filtering at glyph edges does not darken them.
  rgba_.assign(size_t(w) * size_t(h) * 4, 255);
  for (size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 0;

  size_t k = 0;
  for (size_t f = 0; f < pending.size(); ++f) {
    for (size_t j = 0; j < pending[f].size(); ++j, ++k) {
      const Pending& p = pending[f][j];
      auto [cx, cy] = pos[k];
      results[f].cells[j].x = cx;
      results[f].cells[j].y = cy;
      for (int y = 0; y < p.ink.h; ++y) {
        int ty = p.inkY + y;
        // Ink outside the cell is cut so that it cannot reach the padding or a neighbour.
        if (ty < 0 || ty >= p.cellH) continue;
        for (int x = 0; x < p.ink.w; ++x) {
          int tx = p.inkX + x;
          if (tx < 0 || tx >= p.cellW) continue;
          rgba_[(size_t(cy + ty) * w + size_t(cx + tx)) * 4 + 3] = p.ink.alpha[size_t(y) * p.ink.w + x];
        }
      }
    }
  }
  return results;
}

}  // namespace fontbake
