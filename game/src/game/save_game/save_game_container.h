#pragma once
// The bytes of a save file: version 60 and the checksum as 64-bit little-endian words, then the
// XML text with every byte b stored as (K - b) mod 256. The checksum is the sum of the plain
// text's bytes, each taken as a signed 8-bit value, wrapping modulo 2^64.
// Pure functions; any thread.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::int64_t kSaveGameVersion = 60;
inline constexpr std::size_t kSaveGameHeaderSize = 16;
// The substitution constant; changing it makes every existing save unreadable.
inline constexpr std::uint8_t kSaveGameKey = 0x9D;

// The signed-byte sum of a plain text.
std::uint64_t saveGameChecksum(std::string_view text);

// Header and substituted body of a plain text.
std::string encodeSaveGameContainer(std::string_view text);

enum class SaveGameContainerStatus { Ok, TooShort, WrongVersion, WrongChecksum };

// Checks the header and decodes the body into text (emptied first). Only Ok leaves a text.
SaveGameContainerStatus decodeSaveGameContainer(std::string_view bytes, std::string& text);
