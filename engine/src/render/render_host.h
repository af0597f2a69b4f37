#pragma once
// What the render system needs of the application that owns it: the window record, and the two
// hooks of the final blit. The application implements it; tests use a small stand-in.
// Main thread only.
#include "core/vector2.h"
#include "platform/window_info.h"

namespace VX {

class RenderHost {
public:
    virtual ~RenderHost() = default;
    // Client size and SDL window of the main window.
    virtual WindowInfo& getWindowInfo() = 0;
    // May move or resize the fitted scene before it is blitted (both by reference).
    virtual void adjustSceneBlit(Vector2<float>& size, Vector2<float>& offset) = 0;
    // Draws the cursor over the blitted scene, scaled like it.
    virtual void drawCursor(float scale) = 0;
};

} // namespace VX
