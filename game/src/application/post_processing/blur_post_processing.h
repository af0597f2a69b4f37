#pragma once
// The separable blur: four full-screen passes through the shader pair "blur_ps"/"blur_vs" over a
// half-size temporary target, horizontal then vertical, then both again with half the offsets,
// so a wide blur is followed by a fine one.
//
// Shader contract: vertex constants c0-c3 the transposed view-projection, c4 the sample offset
// (ox, oy, 0, 0) in texture units; pixel constant c1 the strength in every component; the source
// texture is bound to stages 0 to 5. The offsets grow with the strength (2 texels at 1).
// Thread: main thread, inside a frame.
#include "application/post_processing/post_processing.h"
#include "render/shader_program.h"

namespace VX {
class RenderTarget;
}

class BlurPostProcessing : public PostProcessing
{
public:
    static constexpr int kStrengthRegister = 1;
    static constexpr int kMatrixRegister = 0;
    static constexpr int kOffsetRegister = 4;

    // Loads both shaders; ready only when both were made.
    void loadShaders();
    void releaseShaders();
    bool isReady() const { return mProgram.mReady; }

    // Whether blurring `source` now fills the destination with an alpha of one everywhere: the
    // shaders are ready, shortcuts are on, the source has no alpha and every colour channel is
    // written. The passes are then drawn unblended (their weights sum to one).
    bool makesOpaque(const VX::RenderTarget* source) const;
    // Blurs `source` into `destination` (both half-size targets) with the stored strength. Does
    // nothing when no temporary target is free. True when the destination came out opaque (see
    // makesOpaque), whatever its format.
    bool render(VX::RenderTarget* destination, VX::RenderTarget* source);

    float getStrength() const { return mStrength; }
    void setStrength(float strength) { mStrength = strength; }

private:
    VX::ShaderProgram mProgram;
    float mStrength = 0.0f;
};
