#pragma once
// The byte stream that scene nodes save themselves to and load themselves from: raw little-endian
// values with no header, version or length, so a stream is read back only by a node of the kind
// that wrote it. MemoryBinaryStream keeps the bytes in memory.
// Threads: a stream belongs to one thread.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace AE {

class IBinaryStream {
public:
    virtual ~IBinaryStream() = default;
    virtual void write(const void* bytes, std::uint32_t size) = 0;
    // False when fewer than `size` bytes were left; the missing bytes read as 0.
    virtual bool read(void* bytes, std::uint32_t size) = 0;

    template <class T>
    void writeValue(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        write(&value, sizeof(T));
    }
    template <class T>
    bool readValue(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return read(&value, sizeof(T));
    }
};

class MemoryBinaryStream final : public IBinaryStream {
public:
    void write(const void* bytes, std::uint32_t size) override;
    bool read(void* bytes, std::uint32_t size) override;

    const std::vector<std::uint8_t>& bytes() const { return mBytes; }
    std::size_t readPosition() const { return mReadPosition; }
    void rewind() { mReadPosition = 0; }

private:
    std::vector<std::uint8_t> mBytes;
    std::size_t mReadPosition = 0;
};

// A list as its 32-bit count and its values.
template <class T>
void writeList(IBinaryStream& stream, const std::vector<T>& list)
{
    stream.writeValue(std::uint32_t(list.size()));
    for (const T& value : list)
        stream.writeValue(value);
}
// Replaces the list; a short stream ends it instead of asking for the announced count at once.
template <class T>
void readList(IBinaryStream& stream, std::vector<T>& list)
{
    list.clear();
    std::uint32_t count = 0;
    stream.readValue(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        T value{};
        if (!stream.readValue(value))
            break;
        list.push_back(value);
    }
}

// The text's bytes, then one zero byte.
void writeStreamString(IBinaryStream& stream, const std::string& text);
// Bytes up to a zero byte (or the end of the stream) replace the text.
void readStreamString(IBinaryStream& stream, std::string& text);

} // namespace AE
