#pragma once
// The blur behind windows: while a watched window is shown, the frame is drawn into a half-size
// target, blurred and drawn full screen, and the topmost shown watched window (with the windows
// above it that are still fading out) is drawn sharp on top. The blur strength follows at 5 per
// second, so it takes 0.2 s to appear and to vanish. Without pixel and vertex shader support the
// frame is always drawn plain.
//
// Watched windows are registered with pushWidget by whoever builds them. The UI manager tells the
// renderer (a UI listener, added by the application) when a widget is shown or removed; a shown
// watched window gets an entry on the shown stack, which stays until the window has faded out
// after hiding, or is removed. Callbacks added to an entry run before or after its sharp drawing.
// At full strength the frame is blurred the shorter way (two merged passes, BlurPostProcessing),
// within 8 levels of the four passes everywhere and 1 on average; the windows drawn sharp and
// everything drawn while no window blurs are untouched by it. That picture is kept and drawn again
// on every other frame: what moves behind a window moves little in a frame, and drawing and
// blurring it is most of the frame's work. A window shown or gone, the ramp, a device reset, the
// exact way or a new screen size draws it afresh at once.
//
// It also carries the device-reset flag: after a render-device reset the current state redraws
// its render targets once, in the next rendered frame.
// Ownership: entries and their callbacks are owned; widgets are not (a removed widget's entry
// goes when the UI manager reports the removal).
// Thread: main thread.
#include "core/singleton.h"
#include "game/states/window_blur.h"
#include "ui/ui_manager.h"

#include <memory>
#include <vector>

namespace VX {
class IFunction;
class RenderTarget;
class UIWidget;
}

// While it lives it is the states' window blur.
class WidgetBlurPostProcessRenderer : public VX::UIEventListenerInterface,
                                      public VX::Singleton<WidgetBlurPostProcessRenderer>,
                                      public WindowBlur
{
public:
    using VX::Singleton<WidgetBlurPostProcessRenderer>::getSingleton;
    using VX::Singleton<WidgetBlurPostProcessRenderer>::getSingletonPtr;

    static constexpr float kStrengthPerSecond = 5.0f;

    struct Entry
    {
        VX::UIWidget* widget = nullptr;
        std::vector<std::unique_ptr<VX::IFunction>> after;
        std::vector<std::unique_ptr<VX::IFunction>> before;
    };

    // Takes the post-processing renderer, which must exist, and reads the shader support.
    WidgetBlurPostProcessRenderer();
    ~WidgetBlurPostProcessRenderer() override;

    // Watches the window; one already watched moves to the end.
    void pushWidget(VX::UIWidget* widget) override;
    // Takes `callback` (owned) for every stack entry of the window; deleted at once when the
    // window has none.
    void addWidgetListener(VX::UIWidget* widget, VX::IFunction* callback, bool after) override;

    void onWidgetShown(VX::UIWidget* widget) override;
    void onWidgetRemoved(VX::UIWidget* widget) override;

    void update(float dt);
    // The whole frame's content: the states (blurred when needed), the UI, the shade and, on top,
    // the achievement pop-up.
    void renderScene();
    void raiseDeviceReset() { mDeviceReset = true; }

    float getStrength() const override { return mStrength; }
    bool isSupported() const { return mSupported; }
    // Whether the backdrop is blurred the long way (the four passes) at every strength; the
    // yardstick the shorter way is measured against. Off by default.
    void setExactBackdrop(bool exact) { mExactBackdrop = exact; }
    // Whether the last renderScene drew the kept picture of the frame before instead of the game.
    bool drewKeptBackdrop() const { return mDrewKept; }
    const std::vector<std::unique_ptr<Entry>>& getShownStack() const { return mShownStack; }
    // The entries drawn sharp over the blurred frame: the topmost shown one and all above it.
    std::vector<Entry*> sharpEntries() const;

private:
    void renderBlurred();
    // Draws the kept picture and the sharp windows when it may stand in for this frame.
    bool drawKeptFrame();
    void renderSharpEntries();
    // Gives the kept picture's target back to the render system's pool.
    void releaseKept();
    bool isWatched(const VX::UIWidget* widget) const;
    void eraseEntries(const VX::UIWidget* widget);

    bool mSupported = false;
    float mStrength = 0.0f;
    bool mDeviceReset = false;
    bool mExactBackdrop = false;
    // The last blurred picture at full strength the shorter way (a pool target held in use), and
    // whether the next frame may draw it again.
    VX::RenderTarget* mKept = nullptr;
    bool mKeptReusable = false;
    // The sharp window over the kept picture when it was drawn.
    VX::UIWidget* mKeptUnder = nullptr;
    bool mDrewKept = false;
    std::vector<VX::UIWidget*> mWatched;
    std::vector<std::unique_ptr<Entry>> mShownStack;
};
