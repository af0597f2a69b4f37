#include "platform/mouse_state.h"

#include <gtest/gtest.h>

namespace {

TEST(PointerPosition, TheWindowsOwnPositionWhileItHasTheMouseTheScreensOtherwise)
{
    // A button held since (100, 100) on the screen, the pointer dragged on to (500, 400): the
    // screen position a grab leaves stale still says where the press was, the window's own says
    // where the pointer is, here outside the client area at (40, 30).
    VX::PointerReadings held;
    held.windowHasMouse = true;
    held.windowX = 460;
    held.windowY = 370;
    held.globalX = 100;
    held.globalY = 100;
    held.clientLeft = 40;
    held.clientTop = 30;
    std::int32_t x = 0, y = 0;
    VX::pointerPosition(held, x, y);
    EXPECT_EQ(x, 460);
    EXPECT_EQ(y, 370);

    // The pointer away from the window: where it stands on the screen, relative to the client area.
    VX::PointerReadings away = held;
    away.windowHasMouse = false;
    away.globalX = 10;
    away.globalY = 900;
    VX::pointerPosition(away, x, y);
    EXPECT_EQ(x, -30);
    EXPECT_EQ(y, 870);
}

} // namespace
