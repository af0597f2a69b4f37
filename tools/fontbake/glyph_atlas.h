#pragma once
// Glyph cells rendered by FreeType and packed into one texture per level.
#include <cstdint>
#include <string>
#include <vector>

namespace fontbake {

// One glyph in one level's texture: the cell is the glyph's advance wide and the face's line
// height tall, with the ink placed on the baseline, so drawing cells side by side sets text.
struct Cell {
  uint32_t code = 0;
  int x = 0, y = 0, w = 0, h = 0;
};

struct FaceRequest {
  std::string facePath;
  double pixelSize = 16;             // em size in pixels at scale 1
  std::vector<uint32_t> codes;       // ascending, unique
};

struct RenderedFace {
  std::vector<Cell> cells;           // in code order; codes the face lacks are left out
  std::vector<uint32_t> missing;     // codes the face has no glyph for
};

// A texture being filled: cells are placed on shelves left to right, top to bottom.
class Atlas {
public:
  // Renders every face at pixelSize * scale and packs all cells; the texture is the smallest
  // power-of-two square (or 2:1) that holds them. Throws std::runtime_error on FreeType errors.
  std::vector<RenderedFace> build(const std::vector<FaceRequest>& faces, double scale, int padding);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& rgba() const { return rgba_; }  // white, alpha = coverage

private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgba_;
};

}  // namespace fontbake
