#pragma once
// The separable blur: four full-screen passes through the shader pair "blur_ps"/"blur_vs" over a
// half-size temporary target, horizontal then vertical, then both again with half the offsets,
// so a wide blur is followed by a fine one.
// The backdrop under a window may take a shorter way at full strength: the wide and the fine pass
// of each direction merged into one pass of the pair "blur_backdrop_ps"/"blur_backdrop_vs" (the
// same 16-texel kernel in eight filtered fetches; two passes instead of four). It differs from the
// four passes by rounding inside; a frame 4 texels deep along the edges, where the four passes'
// fine passes clamp at the wide passes' picture rather than at the source, is drawn the long way
// after them (each pass over a narrowing frame, as deep as its next pass reads along and across);
// the merged vertical pass leaves out that last frame. Only for an opaque blur (makesOpaque) with
// a third half-size target free; else the four passes.
//
// Shader contract: vertex constants c0-c3 the transposed view-projection, c4 the sample offset
// (ox, oy, 0, 0) in texture units; pixel constant c1 the strength in every component; the source
// texture is bound to stages 0 to 5. The offsets grow with the strength (2 texels at 1).
// The backdrop pair: c4 one texel along the pass; pixel constants c2 and c3 the offsets of its
// third and fourth pairs of texels.
// Thread: main thread, inside a frame.
#include "application/post_processing/post_processing.h"
#include "render/shader_program.h"

#include <cstddef>
#include <cstdint>

namespace VX {
class RenderTarget;
}

class BlurPostProcessing : public PostProcessing
{
public:
    static constexpr int kStrengthRegister = 1;
    static constexpr int kMatrixRegister = 0;
    static constexpr int kOffsetRegister = 4;

    // Loads both pairs; ready only when the four-pass pair was made (without the backdrop pair
    // every blur takes the four passes).
    void loadShaders();
    void releaseShaders();
    bool isReady() const { return mProgram.mReady; }
    bool isBackdropReady() const { return mBackdrop.mReady; }

    // Whether blurring `source` now fills the destination with an alpha of one everywhere: the
    // shaders are ready, shortcuts are on, the source has no alpha and every colour channel is
    // written. The passes are then drawn unblended (their weights sum to one).
    bool makesOpaque(const VX::RenderTarget* source) const;
    // Blurs `source` into `destination` (both half-size targets) with the stored strength. Does
    // nothing when no temporary target is free. True when the destination came out opaque (see
    // makesOpaque), whatever its format. `backdrop`: at full strength the two merged passes stand
    // in for the four when their shaders are ready.
    bool render(VX::RenderTarget* destination, VX::RenderTarget* source, bool backdrop = false);
    // Whether the last render took the shorter way (the merged passes) for the backdrop.
    bool tookShorterWay() const { return mShorterWay; }

    float getStrength() const { return mStrength; }
    void setStrength(float strength) { mStrength = strength; }

private:
    // One full-screen pass of `program` from `from` into `into`: vertex constant c4 = `offset`,
    // `count` pixel constants from register `pixelRegister`; `filtered`: stages 1 to 5 filter.
    // A frame depth > 0: only a frame along the edges, `frameEnds` texels deep at the top and the
    // bottom and `frameSides` at the left and the right, or with `inside` only what that frame
    // encloses, drawn unblended over what `into` holds.
    void drawPass(VX::ShaderProgram& program, VX::RenderTarget* from, VX::RenderTarget* into, const float* offset,
                  int pixelRegister, const float* pixelConstants, std::uint32_t count, bool opaque, bool filtered,
                  int frameEnds = 0, int frameSides = 0, bool inside = false);
    // The wide and the fine pass of one direction merged, full strength, opaque; only inside the
    // frame that pass `insideFrameOf` of the long way draws, when one is given.
    void drawMergedPass(VX::RenderTarget* from, VX::RenderTarget* into, bool horizontal,
                        std::size_t insideFrameOf = static_cast<std::size_t>(-1));

    VX::ShaderProgram mProgram;
    VX::ShaderProgram mBackdrop;
    float mStrength = 0.0f;
    bool mShorterWay = false;
};
