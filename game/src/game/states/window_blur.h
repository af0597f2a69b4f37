#pragma once
// The blur behind windows as the states and the windows use it: a window registered here blurs
// the frame behind it while it is shown and is drawn sharp on top. The blur renderer implements
// it and is the one instance while it lives (VX::Singleton; getSingletonPtr answers null without
// one, and then nothing is blurred).
// Ownership: widgets are not owned; callbacks are. Thread: main thread.
#include "core/singleton.h"

namespace VX {
class IFunction;
class UIWidget;
}

class WindowBlur : public VX::Singleton<WindowBlur>
{
public:
    // Watches the window; one already watched moves to the end.
    virtual void pushWidget(VX::UIWidget* widget) = 0;
    // Takes `callback` (owned), run before or after the window's sharp drawing; deleted at once
    // when the window is not shown.
    virtual void addWidgetListener(VX::UIWidget* widget, VX::IFunction* callback, bool after) = 0;
    // 0 without a blur, 1 at full strength.
    virtual float getStrength() const = 0;

protected:
    WindowBlur() = default;
};
