#pragma once
// Writes 8-bit RGBA (straight, not premultiplied) pixels as a PNG. The output holds only the
// image chunks (no time, no text), so the same pixels always give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// Throws std::runtime_error when the file cannot be written.
void writePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace contentkit
