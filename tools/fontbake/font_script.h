#pragma once
// Writes a bitmap-font script: the Lua globals Image, MIP%i, MIP%iScale, CharList and
// CharList%i that both of the game's font readers take.
#include <string>
#include <vector>

#include "glyph_atlas.h"

namespace fontbake {

struct ScriptLevel {
  std::string image;        // texture resource name
  double scale = 1.0;
  std::vector<Cell> cells;  // same codes in the same order on every level
};

// levels[0] is the base level (Image/CharList). `comment` becomes the first line.
std::string makeFontScript(const std::string& comment, const std::vector<ScriptLevel>& levels);

}  // namespace fontbake
