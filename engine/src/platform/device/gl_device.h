#pragma once
// The OpenGL 3.3 core back-end. It draws into the GL context it creates on the SDL window it is
// given (an off-screen window under SDL's offscreen driver works the same). Render textures are
// framebuffer objects, stored top row first like the engine expects; the window is not flipped.
// All cached device state is applied lazily right before each draw.

#include <memory>

#include "platform/device/device.h"

namespace VX::gfx {

struct GlConfig {
  // Switch for testing the plain path: report no shader support in the capabilities.
  bool reportShaders = true;
  // Switch for testing the long way: translated pixel programs keep every clamp, also those no
  // value can reach (see glsl::fragmentShader). Read when a program is built.
  bool everyClamp = false;
  // Switch for testing the full programs: off, every draw of the fixed path interpolates its
  // diffuse colour and keeps its alpha test, where a simpler program would leave the same pixels.
  bool simplePrograms = true;
  // Draws drawn with the diffuse colour as a constant, and with the alpha test left out (for tests;
  // the device only counts up).
  uint64_t oneColourDraws = 0, alphaTestsLeftOut = 0;
  // Switch for testing the long way: off, a clear of the colour runs at once instead of waiting
  // for the target's next use (a copy over the whole target leaves it out).
  bool waitingClears = true;
  // Clears of the colour left out: a copy or another clear covered them first (for tests).
  uint64_t clearsLeftOut = 0;
  // Switch for testing the long way: off, every program interpolates perspective-correct, also
  // where each vertex has w = 1 exactly and the divide changes nothing.
  bool linearVaryings = true;
  // Draws whose program interpolated without the divide (for tests; the device only counts up).
  uint64_t linearVaryingDraws = 0;
  // Switch for testing the long way: off, a full program's quad draws whole, also where rows and
  // columns of it read only texels of alpha 0 and change nothing.
  bool clearTexelCuts = true;
  // Quads drawn in scissored bands (for tests; the device only counts up).
  uint64_t quadsInBands = 0;
  // Scaled draws given the simpler programs under coarse filtering (for tests; the device only
  // counts up).
  uint64_t coarseDraws = 0;
};
GlConfig& glConfig();

std::unique_ptr<Driver> createGlDriver();

}  // namespace VX::gfx
