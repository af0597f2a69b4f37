#pragma once
// The keyboard as the engine reads it: this frame's and the previous frame's key tables, indexed
// by Windows virtual-key codes (bit 7 set while the key is down), and the characters typed since
// the previous frame, and the keys pressed since then. Thread: main thread.
#include "platform/keyboard_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX {

class KeyboardDeviceBase
{
public:
    virtual ~KeyboardDeviceBase() = default;
};

class KeyboardDevice : public KeyboardDeviceBase
{
public:
    // Copies the current table to the previous one, reads the keyboard into the current one and
    // clears entries 1 to 3, so that mouse buttons never show up as keys; takes the characters
    // typed and the keys pressed since the previous update. A key pressed since then shows down
    // in this frame's table even when it was let go before the read (a tap), and up in the next;
    // one let go and pressed again while held shows up for this frame and down from the next.
    void update();
    // The same with a table and typed input already read (tests, or a caller that has the state).
    void update(const std::uint8_t table[256], TypedInput typed = {});

    const std::uint8_t* getKeys() const { return mKeys; }
    const std::uint8_t* getPreviousKeys() const { return mPreviousKeys; }
    bool isKeyDown(std::uint8_t vk) const { return (mKeys[vk] & 0x80) != 0; }
    bool wasKeyDown(std::uint8_t vk) const { return (mPreviousKeys[vk] & 0x80) != 0; }
    bool isKeyPressed(std::uint8_t vk) const { return isKeyDown(vk) && !wasKeyDown(vk); }
    // This frame's characters (UTF-16, in typing order), as the keyboard layout and the
    // modifiers made them; a key that makes no character adds none. Empty in the next frame.
    const std::u16string& getTypedText() const { return mTyped.text; }
    // This frame's key presses in pressing order, each once, with where its characters begin in
    // the typed text; a key pressed and let go since the previous frame is here though the table
    // never shows it down. Empty in the next frame.
    const std::vector<KeyPress>& getKeyPresses() const { return mTyped.presses; }

private:
    std::uint8_t mKeys[256] = {};
    std::uint8_t mPreviousKeys[256] = {};
    // Keys let go and pressed again between two reads: down from the next frame.
    bool mPending[256] = {};
    TypedInput mTyped;
};

} // namespace VX
