/*
 * Wraps a save's plain text in a checked binary container and unwraps it again. Encoding computes
 * both sums over the plain text before substituting its bytes, so decoding has to restore the text
 * before it can compare them. The version word decides the header's length and with it whether
 * there is a CRC to check. A second decoder skips the sums but keeps the length and version
 * checks.
 */
#include "game/save_game/save_game_container.h"

#include <zlib.h>

#include <algorithm>

namespace {

// Shifting puts the low byte first whatever the machine's byte order: 61 becomes 3D followed by
// seven zero bytes.
void putWord(std::string& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// The caller must have checked that eight bytes exist at offset. The cast to an unsigned byte
// keeps values of 0x80 and up from sign-extending over the bits already gathered.
std::uint64_t getWord(std::string_view bytes, std::size_t offset)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

// The mapping is its own inverse, K - (K - b) = b, so encoding and decoding share it: 0x41 becomes
// 0x9D - 0x41 = 0x5C, and 0x5C becomes 0x41 again.
char substitute(char byte)
{
    return static_cast<char>(static_cast<std::uint8_t>(kSaveGameKey - static_cast<std::uint8_t>(byte)));
}

// The header's size for the file's version; 0 for a version this code does not read.
std::size_t headerSizeOf(std::string_view bytes)
{
    const std::uint64_t version = getWord(bytes, 0);
    if (version == static_cast<std::uint64_t>(kSaveGameVersion))
        return kSaveGameHeaderSize;
    if (version == static_cast<std::uint64_t>(kSaveGameVersionWithoutCrc))
        return kSaveGameHeaderSizeWithoutCrc;
    return 0;
}

// Over raw pointers: a byte at a time through the string's own calls is slow in a debug or
// sanitizer build, where every save a test loads or writes goes through here.
void substituteInto(std::string_view from, char* to)
{
    const char* in = from.data();
    for (std::size_t i = 0, n = from.size(); i < n; ++i)
        to[i] = substitute(in[i]);
}

std::string decodeBody(std::string_view body)
{
    std::string plain(body.size(), '\0');
    substituteInto(body, plain.data());
    return plain;
}

} // namespace

std::uint64_t saveGameChecksum(std::string_view text)
{
    std::uint64_t sum = 0;
    // Going through int8_t makes the sum the same where plain char is unsigned: a byte 0xFF adds
    // -1, which wraps to 2^64 - 1 in an otherwise empty sum.
    for (char c : text)
        sum += static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(c)));
    return sum;
}

std::uint32_t saveGameCrc(std::string_view text)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB a call; save files stay far below that, but the type is narrower.
    while (!text.empty()) {
        const std::size_t chunk = std::min<std::size_t>(text.size(), 1u << 30);
        // Each call continues from the previous value, so the chunking does not change the result;
        // an empty text gives 0.
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(chunk));
        text.remove_prefix(chunk);
    }
    return static_cast<std::uint32_t>(crc);
}

std::string encodeSaveGameContainer(std::string_view text)
{
    std::string out;
    out.reserve(kSaveGameHeaderSize + text.size());
    putWord(out, static_cast<std::uint64_t>(kSaveGameVersion));
    putWord(out, saveGameChecksum(text));
    putWord(out, saveGameCrc(text));
    const std::size_t header = out.size();
    out.resize(header + text.size());
    substituteInto(text, out.data() + header);
    return out;
}

SaveGameContainerStatus decodeSaveGameContainer(std::string_view bytes, std::string& text)
{
    text.clear();
    // The shorter header is the least that holds the version and checksum words, so both can be
    // read after this test.
    if (bytes.size() < kSaveGameHeaderSizeWithoutCrc)
        return SaveGameContainerStatus::TooShort;
    const std::size_t header = headerSizeOf(bytes);
    if (header == 0)
        return SaveGameContainerStatus::WrongVersion;
    // The version may ask for the longer header: a version 61 file of 20 bytes passes the first
    // test and stops here.
    if (bytes.size() < header)
        return SaveGameContainerStatus::TooShort;
    std::string plain = decodeBody(bytes.substr(header));
    if (saveGameChecksum(plain) != getWord(bytes, 8))
        return SaveGameContainerStatus::WrongChecksum;
    if (header == kSaveGameHeaderSize && saveGameCrc(plain) != getWord(bytes, 16))
        return SaveGameContainerStatus::WrongChecksum;
    // Handed over after the checks, so a rejected file leaves text empty.
    text = std::move(plain);
    return SaveGameContainerStatus::Ok;
}

bool decodeDamagedSaveGameContainer(std::string_view bytes, std::string& text)
{
    text.clear();
    // The length is tested first because headerSizeOf reads eight bytes without checking.
    const std::size_t header = bytes.size() < kSaveGameHeaderSizeWithoutCrc ? 0 : headerSizeOf(bytes);
    if (header == 0 || bytes.size() < header)
        return false;
    text = decodeBody(bytes.substr(header));
    return true;
}
