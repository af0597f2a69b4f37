// fontbake <recipe.lua> <data folder> <face folder> <media folder>
//
// Bakes the fonts that a recipe lists into one glyph texture per level and one font script per
// font. Character sets come from code ranges and from the characters of text files (the
// localized strings), so every character the game shows has a glyph.
//
// Recipe keys: texture (file stem: <stem>.png, <stem>_mip1.png ...; resources <stem>_image,
// <stem>_mip1_image ...), folder ("fonts"), padding (2 texels), scales (level scales, the first
// 1.0, at most four), fonts = list of {script (writes <script>.fnt), face (file in the face
// folder), size (em in pixels at scale 1), levels (how many of the scales the script lists; all),
// ranges = {{first, last}, ...}, texts = {paths below the data folder}}.
// A character that a face lacks stops the bake.
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "char_set.h"
#include "font_script.h"
#include "glyph_atlas.h"
#include "output_file.h"
#include "png_writer.h"
#include "recipe.h"
#include "tool_main.h"

using namespace fontbake;

namespace {

struct FontSpec {
  std::string script;
  std::string face;
  double size = 16;
  int levels = 1;
  std::set<uint32_t> codes;
};

std::string hex(uint32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", code);
  return buf;
}

int run(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: fontbake <recipe.lua> <data folder> <face folder> <media folder>\n");
    return 2;
  }
  const std::string recipePath = argv[1], dataDir = argv[2], faceDir = argv[3], mediaDir = argv[4];
  contentkit::Recipe r(recipePath);
  const std::string texture = r.text("texture");
  const std::string folder = r.text("folder", "fonts");
  const int padding = int(r.number("padding", 2));
  std::vector<double> scales = r.numbers("scales");
  if (scales.empty()) scales.push_back(1.0);
  if (scales.size() > 4 || scales[0] != 1.0)
    throw contentkit::RecipeError(recipePath + ": scales holds 1 to 4 levels, the first 1.0");

  std::vector<FontSpec> fonts;
  r.enterRequired("fonts");
  for (int i = 1; i <= r.length(); ++i) {
    r.enterIndex(i);
    FontSpec f;
    f.script = r.text("script");
    f.face = r.text("face");
    f.size = r.number("size");
    f.levels = int(r.number("levels", double(scales.size())));
    if (f.levels < 1 || f.levels > int(scales.size()))
      throw contentkit::RecipeError(recipePath + ": " + f.script + ".levels out of range");
    if (r.enter("ranges")) {
      for (int k = 1; k <= r.length(); ++k) {
        r.enterIndex(k);
        auto lo = uint32_t(r.numberAt(1)), hi = uint32_t(r.numberAt(2));
        for (uint32_t c = lo; c <= hi && c < 0xFFFF; ++c) f.codes.insert(c);
        r.leave();
      }
      r.leave();
    }
    if (r.enter("texts")) {
      for (int k = 1; k <= r.length(); ++k) collectCodes(contentkit::readFile(dataDir + "/" + r.textAt(k)), f.codes);
      r.leave();
    }
    if (f.codes.empty()) throw contentkit::RecipeError(recipePath + ": " + f.script + " has no characters");
    fonts.push_back(std::move(f));
    r.leave();
  }
  r.leave();

  // levels[f][k]: font f's script level k.
  std::vector<std::vector<ScriptLevel>> levels(fonts.size());
  for (size_t k = 0; k < scales.size(); ++k) {
    std::vector<FaceRequest> requests;
    std::vector<size_t> owners;
    for (size_t f = 0; f < fonts.size(); ++f) {
      if (int(k) >= fonts[f].levels) continue;
      requests.push_back({faceDir + "/" + fonts[f].face, fonts[f].size,
                          std::vector<uint32_t>(fonts[f].codes.begin(), fonts[f].codes.end())});
      owners.push_back(f);
    }
    if (requests.empty()) continue;
    const std::string stem = k == 0 ? texture : texture + "_mip" + std::to_string(k);
    Atlas atlas;
    std::vector<RenderedFace> faces = atlas.build(requests, scales[k], padding);
    for (size_t j = 0; j < faces.size(); ++j) {
      if (!faces[j].missing.empty())
        throw std::runtime_error(fonts[owners[j]].face + " has no glyph for " + hex(faces[j].missing[0]) +
                                 " (font " + fonts[owners[j]].script + ")");
      levels[owners[j]].push_back({stem + "_image", scales[k], std::move(faces[j].cells)});
    }
    contentkit::writePngRgba(mediaDir + "/" + folder + "/" + stem + ".png", atlas.width(), atlas.height(),
                             atlas.rgba());
  }
  for (size_t f = 0; f < fonts.size(); ++f) {
    char size[32];
    auto end = std::to_chars(size, size + sizeof size - 1, fonts[f].size).ptr;
    *end = 0;
    std::string comment = fonts[f].script + "_fnt: " + fonts[f].face + " at " + size +
                          " px, baked by fontbake; edit the recipe, not this file.";
    contentkit::writeFile(mediaDir + "/" + folder + "/" + fonts[f].script + ".fnt",
                          makeFontScript(comment, levels[f]));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return contentkit::toolMain("fontbake", argc, argv, run);
}
