#pragma once
// The bytes of a save file: a header of 64-bit little-endian words, then the XML text with every
// byte b stored as (K - b) mod 256. Version 61 (written now): version, checksum and the CRC-32 of
// the plain text (24 bytes). Version 60 (still read): version and checksum (16 bytes). The checksum
// is the sum of the plain text's bytes, each taken as a signed 8-bit value, wrapping modulo 2^64;
// it misses bytes that trade places, which the CRC catches.
// Pure functions; any thread.
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::int64_t kSaveGameVersion = 61;
inline constexpr std::size_t kSaveGameHeaderSize = 24;
// Files of the version before the CRC: no CRC word.
inline constexpr std::int64_t kSaveGameVersionWithoutCrc = 60;
inline constexpr std::size_t kSaveGameHeaderSizeWithoutCrc = 16;
// The substitution constant; changing it makes every existing save unreadable.
inline constexpr std::uint8_t kSaveGameKey = 0x9D;

// The signed-byte sum of a plain text.
std::uint64_t saveGameChecksum(std::string_view text);
// The CRC-32 (the zlib polynomial) of a plain text.
std::uint32_t saveGameCrc(std::string_view text);

// Header and substituted body of a plain text, in the current version.
std::string encodeSaveGameContainer(std::string_view text);

enum class SaveGameContainerStatus { Ok, TooShort, WrongVersion, WrongChecksum };

// Checks the header and decodes the body into text (emptied first). Only Ok leaves a text.
SaveGameContainerStatus decodeSaveGameContainer(std::string_view bytes, std::string& text);
// The body of a file of a known version decoded whatever its checksums say, for reading what is
// still legible in a damaged file; false (text empty) when the header is short or of another version.
bool decodeDamagedSaveGameContainer(std::string_view bytes, std::string& text);
