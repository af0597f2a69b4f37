#include "input/keyboard_device.h"

#include "platform/keyboard_table.h"

#include <cstring>
#include <utility>

namespace VX {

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
    mKeys[1] = mKeys[2] = mKeys[3] = 0;
}

} // namespace VX
