/*
 * Reads binary fixtures into byte vectors for the image tests and stores 32-bit values in such
 * buffers.
 */
#pragma once
// Reading the image fixtures of engine/tests/render/data.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace VX::test {

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<uint8_t> readFixture(const std::string& name) {
    std::ifstream in(std::string(VX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void putLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    if (bytes.size() < at + 4) {
        bytes.resize(at + 4);
    }
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 0x11223344 becomes 44 33 22 11.
        bytes[at + i] = uint8_t(v >> (8 * i));
    }
}

}  // namespace VX::test
