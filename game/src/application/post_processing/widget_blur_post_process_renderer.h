#pragma once
// The blur behind windows: while a watched window is shown, the frame is drawn into a half-size
// target, blurred and drawn full screen, and the topmost shown watched window (with the windows
// above it that are still fading out) is drawn sharp on top. The blur strength follows at 5 per
// second, so it takes 0.2 s to appear and to vanish. Without pixel and vertex shader support the
// frame is always drawn plain.
//
// It also carries the device-reset flag: after a render-device reset the current state redraws
// its render targets once, in the next rendered frame.
// Thread: main thread.
#include "core/singleton.h"

class WidgetBlurPostProcessRenderer : public VX::Singleton<WidgetBlurPostProcessRenderer>
{
public:
    static constexpr float kStrengthPerSecond = 5.0f;

    // Takes the post-processing renderer, which must exist, and reads the shader support.
    WidgetBlurPostProcessRenderer();

    void update(float dt);
    // The whole frame's content: the states (blurred when needed), the UI and the shade.
    void renderScene();
    void raiseDeviceReset() { mDeviceReset = true; }

    float getStrength() const { return mStrength; }
    bool isSupported() const { return mSupported; }

private:
    void renderBlurred();

    bool mSupported = false;
    float mStrength = 0.0f;
    bool mDeviceReset = false;
};
