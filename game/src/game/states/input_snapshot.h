#pragma once
// The input of one frame as the game states see it: the cursor in virtual-screen coordinates,
// the mouse buttons' edges and the first key down, pressed and released.
// Thread: main thread.
#include <cstdint>

namespace VX {
class KeyboardDevice;
class MouseDevice;
}

struct InputSnapshot
{
    int x = 0, y = 0;
    int previousX = 0, previousY = 0;
    bool leftPressed = false;
    bool leftReleased = false;
    bool leftDown = false;
    bool rightPressed = false;
    bool rightReleased = false;
    bool rightDown = false;
    // Virtual-key codes, lowest first; 0 when none.
    std::uint8_t keyDown = 0;
    std::uint8_t keyPressed = 0;
    std::uint8_t keyReleased = 0;
    bool anyInput = false;

    // The snapshot of this frame; the previous position is `previous`'s cursor. The mouse's
    // virtual position is computed from its window position and stored back into it.
    static InputSnapshot capture(const VX::KeyboardDevice& keyboard, VX::MouseDevice& mouse,
                                 const InputSnapshot& previous);
    // The key part alone, from the current and previous 256-entry key tables.
    void readKeys(const std::uint8_t* keys, const std::uint8_t* previousKeys);
};
