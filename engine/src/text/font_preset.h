#pragma once
// A text style read from a table of a Lua script in the font package: alignments, spacing
// coefficients, word wrap, colour and the font (one reference held by the preset).
//
// Table keys and their defaults: halign 0, valign 0 (0 left/top, 1 centre, 2 right/bottom),
// xcoeff 0, ycoeff 0, wordWrap false (a number, true when not 0), color {r, g, b, a} opaque
// white, font "system_font_fnt".
// Ownership: whoever loads a preset releases its font with UIFontManager::releaseFont.
// Threads: main thread.
#include "core/color.h"

#include <cstdint>
#include <string>

namespace VX {

class UIFont;

struct FontPreset
{
    float xcoeff = 0.0f;
    float ycoeff = 0.0f;
    std::int32_t halign = 0;
    std::int32_t valign = 0;
    bool wordWrap = false;
    UIFont* font = nullptr;
    Color color;
};

// 0 when the preset was filled; 1, with the preset unchanged, for a null preset, a script that
// cannot be loaded from the font package or a missing table.
std::int32_t loadFontPreset(const std::string& scriptName, const std::string& tableName, FontPreset* preset);

} // namespace VX
