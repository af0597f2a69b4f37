#pragma once
// The 256-entry keyboard table of the engine, indexed by Windows virtual-key codes (the codes the
// game's data and code are written in): bit 7 set while the key is down, bit 0 the toggle state of
// Caps Lock, Num Lock and Scroll Lock. Thread: main thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VX {

enum : std::uint8_t
{
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
    VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4, VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0,
    VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2,
};

// The virtual-key code of an SDL scancode, 0 for keys the table does not hold.
std::uint8_t virtualKeyFromScancode(int scancode);

// Fills `table` from SDL's key state (`keys`, `keyCount` entries indexed by scancode, nonzero =
// down) and SDL's modifier state. Besides the sided Shift, Control and Alt codes the generic ones
// are set, as Windows does.
void fillKeyboardTable(std::uint8_t table[256], const std::uint8_t* keys, int keyCount,
                       unsigned modState);

// Reads SDL's current keyboard and modifier state into `table`. Needs SDL's video subsystem for
// real keys; without it the table holds no key down.
void readKeyboardTable(std::uint8_t table[256]);

// A key that went down, as the platform's event told it: it may be up again before the next frame
// reads the table. `typedAt` is where the characters typed after it begin in the same take's text.
struct KeyPress
{
    std::uint8_t key = 0;
    std::size_t typedAt = 0;
};

// What the keyboard did since the last take: the characters typed, in typing order, and the key
// presses, in pressing order (a key held down presses once).
struct TypedInput
{
    std::u16string text;
    std::vector<KeyPress> presses;
};

// Characters typed and keys pressed since the last take, gathered from the platform's events by
// the message loop.
void addTypedText(const std::u16string& text);
void addKeyPress(std::uint8_t key);
// Hands over what was gathered so far and starts anew.
TypedInput takeTypedInput();

} // namespace VX
