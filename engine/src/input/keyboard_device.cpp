#include "input/keyboard_device.h"

#include "platform/keyboard_table.h"

#include <cstring>
#include <utility>

namespace VX {

namespace {
constexpr std::uint8_t kDown = 0x80;
}

void KeyboardDevice::update()
{
    std::uint8_t table[256];
    readKeyboardTable(table);
    update(table, takeTypedInput());
}

void KeyboardDevice::update(const std::uint8_t table[256], TypedInput typed)
{
    mTyped = std::move(typed);
    std::memcpy(mPreviousKeys, mKeys, sizeof(mKeys));
    std::memcpy(mKeys, table, sizeof(mKeys));
    // The table is read once a frame: a press is taken from the event stream too, as the mouse
    // takes its clicks, so that a quick tap is a press and then a release for every reader.
    for (int key = 0; key < 256; ++key)
        if (std::exchange(mPending[key], false))
            mKeys[key] |= kDown;
    for (const KeyPress& press : mTyped.presses) {
        if (!(mPreviousKeys[press.key] & kDown)) {
            mKeys[press.key] |= kDown;
        } else {
            // Down before, so its new press needs a frame up first.
            mKeys[press.key] &= std::uint8_t(~kDown);
            mPending[press.key] = true;
        }
    }
    mKeys[1] = mKeys[2] = mKeys[3] = 0;
}

} // namespace VX
