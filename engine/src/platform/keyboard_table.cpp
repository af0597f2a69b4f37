/*
 * Maps SDL scancodes to virtual-key codes, fills the 256-entry key table and gathers typed input
 * between takes. A single scancode map, built on first use, serves both the lookup of one key and
 * the filling of the table. readKeyboardTable passes SDL's live state to fillKeyboardTable.
 * Separately, text and key presses pile up in gTyped until takeTypedInput empties it, and the
 * order of the add calls is kept through the text offset stored with each press.
 */
#include "platform/keyboard_table.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace VX {

namespace {

std::array<std::uint8_t, SDL_NUM_SCANCODES> buildMap()
{
    // Starts zeroed: a scancode not set below stays 0, which the readers of the map take as no
    // key.
    std::array<std::uint8_t, SDL_NUM_SCANCODES> m{};
    for (int i = 0; i < 26; ++i)
        m[SDL_SCANCODE_A + i] = static_cast<std::uint8_t>('A' + i);
    // SDL lists the digit row as 1..9, 0.
    for (int i = 0; i < 9; ++i)
        m[SDL_SCANCODE_1 + i] = static_cast<std::uint8_t>('1' + i);
    m[SDL_SCANCODE_0] = '0';
    for (int i = 0; i < 12; ++i)
        m[SDL_SCANCODE_F1 + i] = static_cast<std::uint8_t>(VK_F1 + i);
    // F13 to F24 are a separate run of scancodes, but their virtual-key codes go on from F12: F13
    // is 0x70 + 12 = 0x7C.
    for (int i = 0; i < 12; ++i)
        m[SDL_SCANCODE_F13 + i] = static_cast<std::uint8_t>(VK_F1 + 12 + i);
    for (int i = 0; i < 9; ++i)
        m[SDL_SCANCODE_KP_1 + i] = static_cast<std::uint8_t>(VK_NUMPAD0 + 1 + i);
    m[SDL_SCANCODE_KP_0] = VK_NUMPAD0;

    m[SDL_SCANCODE_RETURN] = VK_RETURN;
    // Shares its code with the main Return key, so the table entry is down while either is held.
    m[SDL_SCANCODE_KP_ENTER] = VK_RETURN;
    m[SDL_SCANCODE_ESCAPE] = VK_ESCAPE;
    m[SDL_SCANCODE_BACKSPACE] = VK_BACK;
    m[SDL_SCANCODE_TAB] = VK_TAB;
    m[SDL_SCANCODE_SPACE] = VK_SPACE;
    m[SDL_SCANCODE_MINUS] = VK_OEM_MINUS;
    m[SDL_SCANCODE_EQUALS] = VK_OEM_PLUS;
    m[SDL_SCANCODE_LEFTBRACKET] = VK_OEM_4;
    m[SDL_SCANCODE_RIGHTBRACKET] = VK_OEM_6;
    m[SDL_SCANCODE_BACKSLASH] = VK_OEM_5;
    m[SDL_SCANCODE_NONUSHASH] = VK_OEM_5;
    m[SDL_SCANCODE_SEMICOLON] = VK_OEM_1;
    m[SDL_SCANCODE_APOSTROPHE] = VK_OEM_7;
    m[SDL_SCANCODE_GRAVE] = VK_OEM_3;
    m[SDL_SCANCODE_COMMA] = VK_OEM_COMMA;
    m[SDL_SCANCODE_PERIOD] = VK_OEM_PERIOD;
    m[SDL_SCANCODE_SLASH] = VK_OEM_2;
    m[SDL_SCANCODE_NONUSBACKSLASH] = VK_OEM_102;
    m[SDL_SCANCODE_CAPSLOCK] = VK_CAPITAL;
    m[SDL_SCANCODE_PRINTSCREEN] = VK_SNAPSHOT;
    m[SDL_SCANCODE_SCROLLLOCK] = VK_SCROLL;
    m[SDL_SCANCODE_PAUSE] = VK_PAUSE;
    m[SDL_SCANCODE_INSERT] = VK_INSERT;
    m[SDL_SCANCODE_HOME] = VK_HOME;
    m[SDL_SCANCODE_PAGEUP] = VK_PRIOR;
    m[SDL_SCANCODE_DELETE] = VK_DELETE;
    m[SDL_SCANCODE_END] = VK_END;
    m[SDL_SCANCODE_PAGEDOWN] = VK_NEXT;
    m[SDL_SCANCODE_RIGHT] = VK_RIGHT;
    m[SDL_SCANCODE_LEFT] = VK_LEFT;
    m[SDL_SCANCODE_DOWN] = VK_DOWN;
    m[SDL_SCANCODE_UP] = VK_UP;
    m[SDL_SCANCODE_NUMLOCKCLEAR] = VK_NUMLOCK;
    m[SDL_SCANCODE_KP_DIVIDE] = VK_DIVIDE;
    m[SDL_SCANCODE_KP_MULTIPLY] = VK_MULTIPLY;
    m[SDL_SCANCODE_KP_MINUS] = VK_SUBTRACT;
    m[SDL_SCANCODE_KP_PLUS] = VK_ADD;
    m[SDL_SCANCODE_KP_PERIOD] = VK_DECIMAL;
    m[SDL_SCANCODE_APPLICATION] = VK_APPS;
    // Only the sided codes are mapped here; fillKeyboardTable derives the generic ones from them.
    m[SDL_SCANCODE_LCTRL] = VK_LCONTROL;
    m[SDL_SCANCODE_LSHIFT] = VK_LSHIFT;
    m[SDL_SCANCODE_LALT] = VK_LMENU;
    m[SDL_SCANCODE_LGUI] = VK_LWIN;
    m[SDL_SCANCODE_RCTRL] = VK_RCONTROL;
    m[SDL_SCANCODE_RSHIFT] = VK_RSHIFT;
    m[SDL_SCANCODE_RALT] = VK_RMENU;
    m[SDL_SCANCODE_RGUI] = VK_RWIN;
    return m;
}

const std::array<std::uint8_t, SDL_NUM_SCANCODES>& scancodeMap()
{
    static const auto map = buildMap();
    return map;
}

} // namespace

std::uint8_t virtualKeyFromScancode(int scancode)
{
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return scancodeMap()[static_cast<std::size_t>(scancode)];
}

void fillKeyboardTable(std::uint8_t table[256], const std::uint8_t* keys, int keyCount,
                       unsigned modState)
{
    std::memset(table, 0, 256);
    const auto& map = scancodeMap();
    // Reads no further than the shorter of the caller's array and the map. Null keys give 0
    // passes, while the toggle bits below are still set from modState.
    const int n = keys ? std::min(keyCount, static_cast<int>(SDL_NUM_SCANCODES)) : 0;
    for (int sc = 0; sc < n; ++sc) {
        // The test of the map entry keeps unmapped keys from marking entry 0 as down.
        if (keys[sc] && map[static_cast<std::size_t>(sc)])
            table[map[static_cast<std::size_t>(sc)]] |= 0x80;
    }
    // With the left Shift held, entry 0xA0 is 0x80 and entry 0x10 becomes 0x80 too. This must
    // follow the loop that sets the sided entries.
    if ((table[VK_LSHIFT] | table[VK_RSHIFT]) & 0x80)
        table[VK_SHIFT] |= 0x80;
    if ((table[VK_LCONTROL] | table[VK_RCONTROL]) & 0x80)
        table[VK_CONTROL] |= 0x80;
    if ((table[VK_LMENU] | table[VK_RMENU]) & 0x80)
        table[VK_MENU] |= 0x80;
    // Added with OR to keep the down bit: Caps Lock held while switched on reads 0x81.
    if (modState & KMOD_CAPS)
        table[VK_CAPITAL] |= 0x01;
    if (modState & KMOD_NUM)
        table[VK_NUMLOCK] |= 0x01;
    if (modState & KMOD_SCROLL)
        table[VK_SCROLL] |= 0x01;
}

namespace {
TypedInput gTyped;
}

void addTypedText(const std::u16string& text)
{
    gTyped.text += text;
}

void addKeyPress(std::uint8_t key)
{
    // The offset counts UTF-16 units gathered so far: after "ab" a press stores 2, and text added
    // next begins at index 2.
    gTyped.presses.push_back({key, gTyped.text.size()});
}

TypedInput takeTypedInput()
{
    // Text and presses leave together, since the offsets only fit the text of the same take; the
    // next take counts from 0 again.
    return std::exchange(gTyped, {});
}

void readKeyboardTable(std::uint8_t table[256])
{
    int count = 0;
    // The array belongs to SDL and must not be freed. Without video, keys stays null and the
    // modifier state is passed as 0, so the whole table ends up zero.
    const Uint8* keys = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardState(&count) : nullptr;
    fillKeyboardTable(table, keys, count, keys ? static_cast<unsigned>(SDL_GetModState()) : 0u);
}

} // namespace VX
