// Shader-assembly texts come from the data packages (shader files): any bytes must assemble into a
// valid program or fail with a message, and every program that assembles must translate.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/device/device.h"
#include "platform/device/shader_glsl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) return 0;
    VX::gfx::ShaderCode code;
    std::string errors;
    const int32_t r = VX::gfx::assembleShader(reinterpret_cast<const char*>(data), size, &code, &errors);
    if (r == VX::gfx::Ok) {
        const std::string glsl = code.isPixelShader() ? VX::gfx::glsl::fragmentShader(code.program)
                                                      : VX::gfx::glsl::vertexShader(code.program);
        if (glsl.empty()) __builtin_trap();
    } else if (errors.empty()) {
        __builtin_trap();
    }
    return 0;
}
