/*
 * Keeps a byte stream in memory, appending at the end and reading from a separate position, with
 * zero-terminated strings on top.
 */
#include "animationeditor/binary_stream.h"

#include <algorithm>

namespace AE {

void MemoryBinaryStream::write(const void* bytes, std::uint32_t size)
{
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    mBytes.insert(mBytes.end(), first, first + size);
}

bool MemoryBinaryStream::read(void* bytes, std::uint32_t size)
{
    const std::size_t available = std::min<std::size_t>(size, mBytes.size() - mReadPosition);
    if (available > 0)
        std::memcpy(bytes, mBytes.data() + mReadPosition, available);
    // With 3 bytes left, a 4-byte read yields those 3 and a zero, then returns false.
    std::memset(static_cast<std::uint8_t*>(bytes) + available, 0, size - available);
    mReadPosition += available;
    return available == size;
}

void writeStreamString(IBinaryStream& stream, const std::string& text)
{
    // A zero inside the text would end it early when read back.
    stream.write(text.data(), std::uint32_t(text.size()));
    stream.writeValue(char(0));
}

void readStreamString(IBinaryStream& stream, std::string& text)
{
    text.clear();
    char c = 0;
    while (stream.readValue(c) && c != 0)
        text.push_back(c);
}

} // namespace AE
