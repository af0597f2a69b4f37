#include "input/mouse_device.h"

#include "core/config_manager.h"
#include "platform/window_info.h"

namespace VX {

void MouseDevice::init()
{
    mX = mY = mPressX = mPressY = mWheel = 0;
    mLeft = mRight = mPreviousLeft = mPreviousRight = 0;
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
    mLeft = s.left;
    mRight = s.right;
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
