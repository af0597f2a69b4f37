// The distortion pass's shader text as the device's assembler and translator take it.
#include "render/distortion_shader.h"

#include "platform/device/device.h"
#include "platform/device/shader_glsl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace VX::gfx;
using VX::kDistortionShader;

// Checks the assembled form by position in the instruction list, without opening a device, so an
// instruction added or moved in the shader text shifts the indexes read here.
TEST(DistortionShader, AssemblesToOnePixelShaderWithADependentRead)
{
    ShaderCode code;
    std::string errors;
    ASSERT_EQ(assembleShader(kDistortionShader, std::strlen(kDistortionShader), &code, &errors), Ok) << errors;
    EXPECT_TRUE(code.isPixelShader());
    EXPECT_EQ(code.version(), pixelShaderVersion(1, 4));
    // Fatal rather than expected: defs[1] is read next, and a shorter list would be indexed past
    // its end.
    ASSERT_EQ(code.program.defs.size(), 2u);
    EXPECT_FLOAT_EQ(code.program.defs[1].value[0], 0.498039f);
    ASSERT_EQ(code.program.code.size(), 8u); // texcrd, texld, mov, sub, mul, add, phase, texld
    // The eighth instruction, the texld after phase. Its coordinate comes from temporary r1,
    // worked out by the earlier instructions, which is what makes the read dependent.
    const auto& dependent = code.program.code.back();
    EXPECT_EQ(dependent.op, shader::Op::Texld);
    EXPECT_EQ(dependent.src[0].reg, shader::Reg::Temp);
    EXPECT_EQ(dependent.src[0].index, 1u);
    const auto& mov = code.program.code[2];
    // 0x8 has bit 3 alone set, so only the fourth component is written.
    EXPECT_EQ(mov.dst.mask, 0x8);
    EXPECT_EQ(mov.src[0].swizzle[0], 0);
    EXPECT_EQ(mov.src[0].swizzle[3], 0); // r2.x replicates
}

TEST(DistortionShader, TranslationReadsTheDependentCoordinate)
{
    ShaderCode code;
    std::string errors;
    ASSERT_EQ(assembleShader(kDistortionShader, std::strlen(kDistortionShader), &code, &errors), Ok);
    std::string fs = glsl::fragmentShader(code.program);
    // The pair of searches ties each sampler to its coordinate: stage 1 is read at the
    // interpolated vT[0], stage 0 at the computed r1. A miss prints the whole translated shader.
    EXPECT_NE(fs.find("texture(uS[1], vT[0].xy)"), std::string::npos) << fs;
    EXPECT_NE(fs.find("texture(uS[0], r1.xy)"), std::string::npos) << fs;
    EXPECT_NE(fs.find("writeColor(r0)"), std::string::npos);
}
