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

std::string fixedVertexShader(uint32_t fvf);
std::string fixedFragmentShader();
// Vertex shaders read their inputs at the location of their declared register.
std::string vertexShader(const shader::Program& program);
std::string fragmentShader(const shader::Program& program);

}  // namespace VX::gfx::glsl
