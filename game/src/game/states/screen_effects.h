#pragma once
// The post-processing passes a state draws with itself: the blur of a picture into a target and
// the grayscale shader. The game's post-processing implements it and is the one instance while
// it lives (VX::Singleton; getSingletonPtr answers null without one, and callers draw plain).
// Thread: main thread.
#include "core/singleton.h"

namespace VX {
class RenderTarget;
}

class ScreenEffects : public VX::Singleton<ScreenEffects>
{
public:
    // Everything drawn between beginBlur and endBlur goes into a half-size scene target and is
    // blurred into `target` (the caller's). beginBlur answers 1 when nothing changed (no target
    // free, or `target` null), else 0; see game_post_processing_renderer.h.
    virtual int beginBlur(VX::RenderTarget* target, float strength, bool screenCovered = false) = 0;
    virtual void endBlur(VX::RenderTarget* target, bool backdrop = false) = 0;
    // Makes the grayscale program current with its two constants; the caller draws, then resets
    // the shader program itself. Nothing when the shader is not ready.
    virtual void beginGrayscale(float value0, float value1) = 0;
    virtual bool isGrayscaleReady() const = 0;

protected:
    ScreenEffects() = default;
};
