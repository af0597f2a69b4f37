#include "game/save_game/save_game_container.h"

namespace {

void putWord(std::string& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

std::uint64_t getWord(std::string_view bytes, std::size_t offset)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

char substitute(char byte)
{
    return static_cast<char>(static_cast<std::uint8_t>(kSaveGameKey - static_cast<std::uint8_t>(byte)));
}

} // namespace

std::uint64_t saveGameChecksum(std::string_view text)
{
    std::uint64_t sum = 0;
    for (char c : text)
        sum += static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(c)));
    return sum;
}

std::string encodeSaveGameContainer(std::string_view text)
{
    std::string out;
    out.reserve(kSaveGameHeaderSize + text.size());
    putWord(out, static_cast<std::uint64_t>(kSaveGameVersion));
    putWord(out, saveGameChecksum(text));
    for (char c : text)
        out.push_back(substitute(c));
    return out;
}

SaveGameContainerStatus decodeSaveGameContainer(std::string_view bytes, std::string& text)
{
    text.clear();
    if (bytes.size() < kSaveGameHeaderSize)
        return SaveGameContainerStatus::TooShort;
    if (getWord(bytes, 0) != static_cast<std::uint64_t>(kSaveGameVersion))
        return SaveGameContainerStatus::WrongVersion;
    std::string plain;
    plain.reserve(bytes.size() - kSaveGameHeaderSize);
    for (char c : bytes.substr(kSaveGameHeaderSize))
        plain.push_back(substitute(c));
    if (saveGameChecksum(plain) != getWord(bytes, 8))
        return SaveGameContainerStatus::WrongChecksum;
    text = std::move(plain);
    return SaveGameContainerStatus::Ok;
}
