/*
 * Condenses the mouse state and two 256-entry key tables into one frame's snapshot. Key edges come
 * from comparing the current table with the previous one, and the last snapshot supplies the
 * earlier cursor position.
 */
#include "game/states/input_snapshot.h"

#include "input/keyboard_device.h"
#include "input/mouse_device.h"

namespace {

constexpr std::uint8_t kDownBit = 0x80;

} // namespace

InputSnapshot InputSnapshot::capture(const VX::KeyboardDevice& keyboard, VX::MouseDevice& mouse,
                                     const InputSnapshot& previous)
{
    InputSnapshot snapshot;
    mouse.getVirtualPosition(snapshot.x, snapshot.y);
    snapshot.previousX = previous.x;
    snapshot.previousY = previous.y;
    snapshot.leftPressed = mouse.isLeftPressed();
    snapshot.leftReleased = mouse.isLeftReleased();
    snapshot.leftDown = mouse.isLeftDown();
    snapshot.rightPressed = mouse.isRightPressed();
    snapshot.rightReleased = mouse.isRightReleased();
    snapshot.rightDown = mouse.isRightDown();
    snapshot.readKeys(keyboard.getKeys(), keyboard.getPreviousKeys());
    // Must follow readKeys, which assigns anyInput from the keys alone and would overwrite the
    // mouse's share.
    snapshot.anyInput = snapshot.anyInput || snapshot.leftPressed || snapshot.leftReleased || snapshot.leftDown ||
                        snapshot.rightPressed || snapshot.rightReleased || snapshot.rightDown;
    return snapshot;
}

void InputSnapshot::readKeys(const std::uint8_t* keys, const std::uint8_t* previousKeys)
{
    keyDown = keyPressed = keyReleased = 0;
    for (int key = 0; key < 256; ++key) {
        const bool down = (keys[key] & kDownBit) != 0;
        const bool wasDown = (previousKeys[key] & kDownBit) != 0;
        const auto code = static_cast<std::uint8_t>(key);
        // The zero test keeps the first match: with 0x41 and 0x42 both held, keyDown stays 0x41.
        // Each of the three fields is filled independently, so they may name different keys.
        if (down && keyDown == 0)
            keyDown = code;
        if (down && !wasDown && keyPressed == 0)
            keyPressed = code;
        if (!down && wasDown && keyReleased == 0)
            keyReleased = code;
    }
    anyInput = keyDown != 0 || keyPressed != 0 || keyReleased != 0;
}
