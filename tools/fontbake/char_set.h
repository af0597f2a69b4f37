#pragma once
// The characters a font must hold, gathered from texts.
#include <cstdint>
#include <set>
#include <string>

namespace fontbake {

// Adds every code point of UTF-8 `text` that can have a glyph: controls (below 0x20, 0x7F to
// 0x9F) are left out, and so is 0xFFFF and above, which the UI font's 16-bit map cannot hold.
// Malformed bytes are skipped.
void collectCodes(const std::string& text, std::set<uint32_t>& codes);

}  // namespace fontbake
