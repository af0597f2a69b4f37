#pragma once
// Whole-file output for the content tools: the bytes go to a temporary file beside the target,
// which then replaces the target, so an interrupted build never leaves a half-written file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace contentkit {

// Creates missing parent folders. Throws std::runtime_error on failure.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void writeFile(const std::string& path, std::string_view text);

// Reads a whole file; throws std::runtime_error when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace contentkit
