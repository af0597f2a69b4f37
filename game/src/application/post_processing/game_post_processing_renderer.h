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
#include "game/states/screen_effects.h"
#include "game/states/virtual_screen.h"
#include "render/shader_program.h"

#include <cstdint>
#include <functional>

namespace VX {
class RenderTarget;
}

// While it lives it is the states' screen effects.
class GamePostProcessingRenderer : public VX::Singleton<GamePostProcessingRenderer>, public ScreenEffects
{
public:
    using VX::Singleton<GamePostProcessingRenderer>::getSingleton;
    using VX::Singleton<GamePostProcessingRenderer>::getSingletonPtr;

    static constexpr int kGrayscaleRegister0 = 0;
    static constexpr int kGrayscaleRegister1 = 1;

    GamePostProcessingRenderer() = default;

    void loadShaders();
    void releaseShaders();

    // Makes a half-size scene target with depth current and clears it; 1 (nothing changed) when
    // `target` is null or no target is free, else 0. `screenCovered`: the caller draws the blurred
    // picture over the whole main target with drawBlurred before drawing anything else there, so
    // the frame's clear of the main target is left out when the picture will be opaque.
    int beginBlur(VX::RenderTarget* target, float strength, bool screenCovered = false) override;
    // Back to the main target; blurs the scene target into `target` and frees the scene target.
    // `backdrop`: the blur under a window, which may take the shorter way (BlurPostProcessing).
    void endBlur(VX::RenderTarget* target, bool backdrop = false) override;
    // Draws the blurred `target` over the whole virtual screen: unblended when the blur filled it
    // opaque (a target with alpha then draws as fast as one without), else as any target.
    void drawBlurred(VX::RenderTarget* target);
    // Whether the blur of the last endBlur came out opaque the shorter way; asked before
    // drawBlurred, which forgets it.
    bool blurredOpaqueTheShorterWay() const { return mBlurOpaque && mBlur.tookShorterWay(); }
    // Draws a picture that came out opaque the shorter way again, over the whole virtual screen
    // before anything else is drawn on the main target, whose clear it leaves out.
    void drawKeptBackdrop(VX::RenderTarget* target);
    // Makes the grayscale program current with its two constants; the caller draws, then resets
    // the shader program itself.
    void beginGrayscale(float value0, float value1) override;

    BlurPostProcessing& getBlur() { return mBlur; }
    bool isGrayscaleReady() const override { return mGrayscale.mReady; }

private:
    // Unblended, coarsely filtered when the shorter way made it.
    void drawOpaque(VX::RenderTarget* target, bool shorterWay);

    BlurPostProcessing mBlur;
    VX::ShaderProgram mGrayscale;
    VX::RenderTarget* mSceneTarget = nullptr;
    // Between beginBlur and drawBlurred: the main target's clear was left out; the last blur came
    // out opaque.
    bool mClearLeftOut = false;
    bool mBlurOpaque = false;
};

// A free target of half the virtual screen, or null. `format`: a texture format code (0 takes the
// back buffer's).
VX::RenderTarget* acquireHalfScreenTarget(bool depth, std::int32_t format = 0);
// The same without blending or alpha test, flushed and counted as an unblended draw; both states
// come back as they were. For a target whose alpha is one everywhere: the same pixels, cheaper.
void drawTargetUnblended(VX::RenderTarget* target);
// Runs `draw` with blending and the alpha test off, flushed before and after, and puts both back.
void drawUnblended(const std::function<void()>& draw);
