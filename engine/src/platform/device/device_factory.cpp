/*
 * Reads the back-end choice from the environment and, separately, builds the driver for the
 * back-end a caller passes.
 */
#include <cstdlib>
#include <cstring>

#include "platform/device/device.h"
#include "platform/device/gl_device.h"

namespace VX::gfx {

std::unique_ptr<Driver> createRecordingDriver();

Backend defaultBackend() {
  const char* v = std::getenv("VX_GFX");
  // The match is exact and case-sensitive: unset, empty or "Recording" all give OpenGL.
  return (v && std::strcmp(v, "recording") == 0) ? Backend::Recording : Backend::OpenGL;
}

std::unique_ptr<Driver> createDriver(Backend backend) {
  return backend == Backend::Recording ? createRecordingDriver() : createGlDriver();
}

}  // namespace VX::gfx
