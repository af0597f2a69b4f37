#pragma once
// The game's post-processing: the blur pass and the grayscale pixel shader ("grayscale_ps",
// constants c0 = (g, g, g, g) how much of the colour stays, c1 = (b, b, b, b) brightness with 0.5
// leaving it unchanged). beginBlur/endBlur draw everything in between into a half-size scene target and
// blur it into a target of the caller's.
// Without shader support or with a shader missing, the passes are not ready and callers draw
// plain (beginGrayscale does nothing).
// Thread: main thread.
#include "application/post_processing/blur_post_processing.h"
#include "core/singleton.h"
#include "render/shader_program.h"

namespace VX {
class RenderTarget;
}

class GamePostProcessingRenderer : public VX::Singleton<GamePostProcessingRenderer>
{
public:
    static constexpr int kGrayscaleRegister0 = 0;
    static constexpr int kGrayscaleRegister1 = 1;

    GamePostProcessingRenderer() = default;

    void loadShaders();
    void releaseShaders();

    // Makes a half-size scene target with depth current and clears it; 1 (nothing changed) when
    // `target` is null or no target is free, else 0.
    int beginBlur(VX::RenderTarget* target, float strength);
    // Back to the main target; blurs the scene target into `target` and frees the scene target.
    void endBlur(VX::RenderTarget* target);
    // Makes the grayscale program current with its two constants; the caller draws, then resets
    // the shader program itself.
    void beginGrayscale(float value0, float value1);

    BlurPostProcessing& getBlur() { return mBlur; }
    bool isGrayscaleReady() const { return mGrayscale.mReady; }

private:
    BlurPostProcessing mBlur;
    VX::ShaderProgram mGrayscale;
    VX::RenderTarget* mSceneTarget = nullptr;
};

// A free target of half the virtual screen, or null.
VX::RenderTarget* acquireHalfScreenTarget(bool depth);
// Draws a target's sprite over the whole virtual screen.
void drawTargetFullScreen(VX::RenderTarget* target);
