/*
 * Checks how SDL scancode state becomes a 256-byte table indexed by virtual-key code, where bit
 * 0x80 means down and bit 0x01 means toggled on. The tests mark scancodes as pressed, run the
 * conversion and read the bytes back. They cover single keys, sided modifiers, lock toggles and
 * missing or out-of-range input.
 */
#include "platform/keyboard_table.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Keys
{
    std::vector<std::uint8_t> state = std::vector<std::uint8_t>(SDL_NUM_SCANCODES, 0);
    // Has no initial value, so fill() must run before any byte is read.
    std::uint8_t table[256];
    void fill(unsigned mods = 0) { VX::fillKeyboardTable(table, state.data(), int(state.size()), mods); }
};

TEST(KeyboardTable, KeysTheGameReadsMapToTheirCodes)
{
    const struct
    {
        SDL_Scancode sc;
        std::uint8_t vk;
    } cases[] = {
        {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_RETURN, 0x0D}, {SDL_SCANCODE_KP_ENTER, 0x0D},
        {SDL_SCANCODE_ESCAPE, 0x1B},    {SDL_SCANCODE_SPACE, 0x20},  {SDL_SCANCODE_LEFT, 0x25},
        {SDL_SCANCODE_RIGHT, 0x27},     {SDL_SCANCODE_DELETE, 0x2E}, {SDL_SCANCODE_0, 0x30},
        {SDL_SCANCODE_1, 0x31},         {SDL_SCANCODE_9, 0x39},      {SDL_SCANCODE_A, 0x41},
        {SDL_SCANCODE_T, 84},           {SDL_SCANCODE_Y, 89},        {SDL_SCANCODE_U, 85},
        {SDL_SCANCODE_Z, 0x5A},         {SDL_SCANCODE_KP_0, 0x60},   {SDL_SCANCODE_KP_9, 0x69},
        {SDL_SCANCODE_F1, 0x70},        {SDL_SCANCODE_F12, 0x7B},    {SDL_SCANCODE_SEMICOLON, 0xBA},
        {SDL_SCANCODE_GRAVE, 0xC0},     {SDL_SCANCODE_LEFTBRACKET, 0xDB}, {SDL_SCANCODE_APOSTROPHE, 0xDE},
        {SDL_SCANCODE_HOME, 0x24},      {SDL_SCANCODE_PAGEDOWN, 0x22}, {SDL_SCANCODE_INSERT, 0x2D},
    };
    for (const auto& c : cases) {
        // A fresh state for each case keeps earlier keys out of the count below.
        Keys k;
        k.state[c.sc] = 1;
        k.fill();
        EXPECT_EQ(k.table[c.vk], 0x80) << SDL_GetScancodeName(c.sc);
        int down = 0;
        // Counting the down bytes catches a key that also sets a second code, which the check on
        // its own code would miss.
        for (int i = 0; i < 256; ++i)
            down += (k.table[i] & 0x80) != 0;
        EXPECT_EQ(down, 1) << SDL_GetScancodeName(c.sc);
    }
}

TEST(KeyboardTable, SidedModifiersAlsoSetTheGenericCode)
{
    const struct
    {
        SDL_Scancode sc;
        std::uint8_t sided, generic;
    } cases[] = {
        {SDL_SCANCODE_LSHIFT, 0xA0, 0x10}, {SDL_SCANCODE_RSHIFT, 0xA1, 0x10},
        {SDL_SCANCODE_LCTRL, 0xA2, 0x11},  {SDL_SCANCODE_RCTRL, 0xA3, 0x11},
        {SDL_SCANCODE_LALT, 0xA4, 0x12},   {SDL_SCANCODE_RALT, 0xA5, 0x12},
    };
    for (const auto& c : cases) {
        Keys k;
        k.state[c.sc] = 1;
        k.fill();
        // Both bytes must be down: left shift sets 0xA0 and also 0x10.
        EXPECT_EQ(k.table[c.sided], 0x80);
        EXPECT_EQ(k.table[c.generic], 0x80);
    }
}

TEST(KeyboardTable, TogglesInBitZeroAndNoMouseButtons)
{
    Keys k;
    for (auto& s : k.state)
        s = 1; // every key down
    k.fill(KMOD_CAPS | KMOD_NUM);
    // Down and toggled combine as 0x80 | 0x01 = 0x81; 0x91 stays 0x80 because its lock is not in
    // the mods passed.
    EXPECT_EQ(k.table[0x14], 0x81);
    EXPECT_EQ(k.table[0x90], 0x81);
    EXPECT_EQ(k.table[0x91], 0x80);
    EXPECT_EQ(k.table[1], 0);
    EXPECT_EQ(k.table[2], 0);
    EXPECT_EQ(k.table[3], 0);
}

TEST(KeyboardTable, NoStateMeansNoKeys)
{
    std::uint8_t table[256];
    // Filling with 0xFF first means a zero afterwards proves the call wrote that byte.
    std::fill(std::begin(table), std::end(table), 0xFF);
    VX::fillKeyboardTable(table, nullptr, 0, 0);
    for (auto b : table)
        EXPECT_EQ(b, 0);
    // Scancodes below zero and past the end of SDL's range both give 0.
    EXPECT_EQ(VX::virtualKeyFromScancode(-1), 0);
    EXPECT_EQ(VX::virtualKeyFromScancode(100000), 0);
}

} // namespace
