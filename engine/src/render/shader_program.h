#pragma once
// A pixel shader and a vertex shader made from shader-assembly text, bound together. Programs are
// owned by whoever made them and released through RenderSystem::releaseShaderProgram; a device
// reset leaves them alone.
#include <cstdint>

namespace VX {

class VertexShaderDX8 {
public:
    virtual ~VertexShaderDX8() = default;
    uint32_t mHandle = 0;
    bool mCreated = false;
};

class VertexShader : public VertexShaderDX8 {};

class ShaderProgramDX8 {
public:
    virtual ~ShaderProgramDX8() = default;
    uint32_t mPixelShader = 0;
    bool mPixelShaderCreated = false;
};

class ShaderProgram : public ShaderProgramDX8 {
public:
    VertexShader mVertexShader;
    // Set by the owner once the shaders it wants exist.
    bool mReady = false;
};

} // namespace VX
