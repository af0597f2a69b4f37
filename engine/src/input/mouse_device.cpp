#include "input/mouse_device.h"

#include "core/config_manager.h"
#include "platform/window_info.h"

namespace VX {

void MouseDevice::init()
{
    mX = mY = mPressX = mPressY = mWheel = 0;
    mLeft = mRight = mPreviousLeft = mPreviousRight = 0;
    mPendingLeft = mPendingRight = 0;
    mRelativeMode = false;
    mVirtualX = mVirtualY = 0;
    if (ConfigManager::getSingletonPtr())
        screenToVirtual(0, 0, mVirtualX, mVirtualY);
}

void MouseDevice::getVirtualPosition(std::int32_t& x, std::int32_t& y)
{
    screenToVirtual(mX, mY, mVirtualX, mVirtualY);
    x = mVirtualX;
    y = mVirtualY;
}

// The state is read once a frame, so a press is taken from the event stream too: a tap or a quick
// click on a slow frame is up again by the read. Released and pressed again between two reads, the
// button goes up for a frame before its new press.
std::uint8_t MouseDevice::frameButton(std::uint8_t down, std::uint8_t pressed, std::uint8_t previous,
                                      std::uint8_t& pending)
{
    if (pending) {
        pending = 0;
        return 1;
    }
    if (!pressed)
        return down ? 1 : 0;
    if (!previous)
        return 1;
    pending = 1;
    return 0;
}

void MouseDevice::update()
{
    update(readMouseState(mWindow ? mWindow->window : nullptr));
}

void MouseDevice::update(const RawMouseState& in)
{
    mPreviousLeft = mLeft;
    mPreviousRight = mRight;
    const RawMouseState s = in.valid ? in : RawMouseState{};
    // SDL reports logical buttons: a left-handed setting is already applied.
    if (in.valid) {
        mLeft = frameButton(s.left, s.leftPressed, mPreviousLeft, mPendingLeft);
        mRight = frameButton(s.right, s.rightPressed, mPreviousRight, mPendingRight);
    } else {
        mLeft = mRight = 0;
    }
    if (mRelativeMode) {
        mX += s.x;
        mY += s.y;
        mWheel += s.wheel;
    } else {
        if (in.valid) {
            mX = s.x;
            mY = s.y;
        }
        mWheel = s.wheel;
    }
    if ((mLeft && !mPreviousLeft) || (mRight && !mPreviousRight)) {
        mPressX = mX;
        mPressY = mY;
    }
}

} // namespace VX
