#pragma once
// The mouse as the engine reads it once per frame: position in client pixels (also outside the
// window), logical buttons of this and the previous frame, the position of the latest press, and
// the wheel. A click pressed and let go between two reads is not lost: its frame sees the button
// down and the next frame up. Thread: main thread.
#include "platform/mouse_state.h"

#include <cstdint>

namespace VX {

struct WindowInfo;

class MouseDevice
{
public:
    // `window`: the main window's record, not owned; null reads an invalid (all zero) state.
    explicit MouseDevice(const WindowInfo* window) : mWindow(window) {}

    // Zeroes the state; the virtual position becomes that of (0, 0).
    void init();
    // Reads the pointer over the application's window.
    void update();
    // The same with a state already read; an invalid state counts as all zero.
    void update(const RawMouseState& state);

    std::int32_t getX() const { return mX; }
    std::int32_t getY() const { return mY; }
    std::int32_t getPressX() const { return mPressX; }
    std::int32_t getPressY() const { return mPressY; }
    std::int32_t getWheel() const { return mWheel; }
    bool isLeftDown() const { return mLeft != 0; }
    bool isRightDown() const { return mRight != 0; }
    bool wasLeftDown() const { return mPreviousLeft != 0; }
    bool wasRightDown() const { return mPreviousRight != 0; }
    bool isLeftPressed() const { return mLeft && !mPreviousLeft; }
    bool isRightPressed() const { return mRight && !mPreviousRight; }
    bool isLeftReleased() const { return !mLeft && mPreviousLeft; }
    bool isRightReleased() const { return !mRight && mPreviousRight; }

    // The position in virtual-screen coordinates, recomputed from the window position on every
    // call through the configuration's screen fit, and stored.
    void getVirtualPosition(std::int32_t& x, std::int32_t& y);
    // Stores a virtual position computed elsewhere (the movie player computes its own).
    void setVirtualPosition(std::int32_t x, std::int32_t y)
    {
        mVirtualX = x;
        mVirtualY = y;
    }
    // The position stored by the last getVirtualPosition or setVirtualPosition.
    std::int32_t getVirtualX() const { return mVirtualX; }
    std::int32_t getVirtualY() const { return mVirtualY; }

private:
    // A button's value for the frame from its state, a press since the last read and the last
    // frame's value; `pending` holds a press for the next frame.
    static std::uint8_t frameButton(std::uint8_t down, std::uint8_t pressed, std::uint8_t previous,
                                    std::uint8_t& pending);

    const WindowInfo* mWindow;
    std::int32_t mX = 0, mY = 0;
    std::int32_t mVirtualX = 0, mVirtualY = 0;
    std::int32_t mPressX = 0, mPressY = 0;
    std::uint8_t mLeft = 0, mRight = 0;
    std::uint8_t mPreviousLeft = 0, mPreviousRight = 0;
    std::uint8_t mPendingLeft = 0, mPendingRight = 0;
    std::int32_t mWheel = 0;
    bool mRelativeMode = false; // nothing sets it; kept for the relative path
};

} // namespace VX
