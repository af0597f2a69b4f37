/*
 * Builds a font script as Lua source in one string: a comment line, then the image and scale of
 * each level, then the cell list of each level. The level index picks the global names, and level
 * 0 takes unnumbered ones for its image and list.
 */
#include "font_script.h"

#include <charconv>
#include <stdexcept>

namespace fontbake {

namespace {

std::string number(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest form, C locale
  return std::string(buf, r.ptr);
}

void writeList(std::string& out, const std::string& name, const std::vector<Cell>& cells) {
  out += name + " = {\n";
  for (const Cell& c : cells) {
    out += "\t{ " + std::to_string(c.code) + ", " + std::to_string(c.x) + ", " + std::to_string(c.y) +
           ", " + std::to_string(c.w) + ", " + std::to_string(c.h) + " },\n";
  }
  out += "}\n";
}

}  // namespace

std::string makeFontScript(const std::string& comment, const std::vector<ScriptLevel>& levels) {
  if (levels.empty() || levels.size() > 4) throw std::runtime_error("a font has 1 to 4 levels");
  // The comment must hold no line break, which would end the Lua comment early.
  std::string out = "-- " + comment + "\n";
  for (size_t k = 0; k < levels.size(); ++k) {
    // Only the counts are compared; keeping the codes in the same order is up to the caller.
    if (levels[k].cells.size() != levels[0].cells.size())
      throw std::runtime_error("font levels differ in their glyphs");
    // Two levels give Image, MIP0Scale, MIP1 and MIP1Scale, in that order.
    if (k == 0)
      out += "Image = \"" + levels[k].image + "\"\n";
    else
      out += "MIP" + std::to_string(k) + " = \"" + levels[k].image + "\"\n";
    out += "MIP" + std::to_string(k) + "Scale = " + number(levels[k].scale) + "\n";
  }
  for (size_t k = 0; k < levels.size(); ++k)
    writeList(out, k == 0 ? "CharList" : "CharList" + std::to_string(k), levels[k].cells);
  return out;
}

}  // namespace fontbake
