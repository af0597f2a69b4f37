#pragma once
// GLSL 3.30 sources for the GL back-end: the fixed-function stand-ins and the translation of
// assembled shaders. Every vertex program writes vD0, vD1 and vT[8] and applies the target fix-up
// (pixel centres, row order, depth range); every fragment program ends with the alpha test.

#include <string>
#include <vector>

#include "platform/device/device_types.h"
#include "platform/device/shader_ir.h"

namespace VX::gfx::glsl {

// Attribute locations of the fixed vertex path, by vertex-format element.
constexpr int kLocPosition = 0, kLocDiffuse = 1, kLocTex0 = 2, kLocNormal = 3, kLocSpecular = 4;
// Texture set n > 0 uses kLocTex0 + 3 + n (5..11).
constexpr int texLocation(int set) { return set == 0 ? kLocTex0 : kLocTex0 + 3 + set; }

// The draw state a fragment program is built for. It becomes constants of the text, so the
// rasteriser branches on none of it per fragment; a program exists per state in use.
struct FragmentState {
  uint32_t alphaFunc = 0;  // the alpha test's comparison, 0 without a test
  // Texture stage 0 of the fixed path: operation, argument 1, argument 2.
  uint32_t colorStage[3] = {};
  uint32_t alphaStage[3] = {};
  // Diffuse from the uniform uDiffuse instead of the vertices: every vertex of the draw has it.
  bool uniformDiffuse = false;
  // That one colour is opaque white: the program uses 1.0 and leaves the product out. The
  // fetched 255 is a hair below 1.0, which no 8-bit result can tell apart.
  bool whiteDiffuse = false;
  // The varyings are interpolated without the perspective divide (see linear below).
  bool linearVaryings = false;
};

// `linear`: the varyings are declared noperspective, in the vertex and the fragment program alike
// (the two must agree). Only for draws whose every vertex has w = 1 exactly, where it gives the
// same values as the perspective-correct default for less work at every pixel; a vertex shader's
// w is its own, so its varyings always keep the divide.
std::string fixedVertexShader(uint32_t fvf, bool linear = false);
std::string fixedFragmentShader(const FragmentState& state);
// Vertex shaders read their inputs at the location of their declared register.
std::string vertexShader(const shader::Program& program);
// A pixel program leaves out the clamps no value can reach, which give the same pixels and cost
// time at every pixel: its range limits where its values stay inside them, and the colour's clamp
// to 0..1 without an alpha test. everyClamp keeps them all.
std::string fragmentShader(const shader::Program& program, uint32_t alphaFunc = 0, bool everyClamp = false,
                           bool linear = false);

}  // namespace VX::gfx::glsl
