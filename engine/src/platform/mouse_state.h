#pragma once
// The pointer as the engine's mouse device reads it. Thread: main thread.
#include <cstdint>

namespace VX {

struct PlatformWindow;

struct RawMouseState
{
    // Pointer position relative to the window's client area; may lie outside it or be negative.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Logical buttons (the system's left-handed setting already applied), nonzero = down.
    std::uint8_t left = 0;
    std::uint8_t right = 0;
    // Wheel movement since the last read, 120 per notch, positive away from the user.
    std::int32_t wheel = 0;
    // Buttons that went down since the last read, nonzero = pressed: a press let go again before
    // the read shows only here.
    std::uint8_t leftPressed = 0;
    std::uint8_t rightPressed = 0;
    // False when the state could not be read; the frame's state is then all zero.
    bool valid = false;
};

// Brings up the event system that the pointer and the keys are read from; false when it fails.
bool initInputSystem();

// Adds wheel movement seen in the event stream; taken by the next readMouseState.
void addMouseWheel(std::int32_t amount);

// Button bits of the event stream's presses.
constexpr std::uint8_t kMouseLeftBit = 1;
constexpr std::uint8_t kMouseRightBit = 2;
// Adds button presses seen in the event stream (kMouse*Bit); taken by the next readMouseState.
void addMouseButtonPresses(std::uint8_t buttons);

// Reads the pointer over `window` and takes the accumulated wheel and presses. Without a window (or
// without the platform's video subsystem) the state is invalid and all zero.
RawMouseState readMouseState(PlatformWindow* window);

// What the platform says of the pointer in one read.
struct PointerReadings
{
    bool windowHasMouse = false;   // the window has the mouse focus (kept while a button is held)
    std::int32_t windowX = 0;      // the window's own pointer position, relative to its client area
    std::int32_t windowY = 0;
    std::int32_t globalX = 0;      // the pointer on the screen
    std::int32_t globalY = 0;
    std::int32_t clientLeft = 0;   // the client area's top-left corner on the screen
    std::int32_t clientTop = 0;
};

// The pointer relative to the client area: the window's own position while it has the mouse (the
// screen position is not kept current during a held button's grab on every system), the screen
// position less the client corner otherwise (the pointer outside the window).
void pointerPosition(const PointerReadings& readings, std::int32_t& x, std::int32_t& y);

} // namespace VX
