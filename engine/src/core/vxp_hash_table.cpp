/*
 * Stores and finds packed-file records by name with open addressing. insert and find both start at
 * the name's hash modulo the slot count and step forward with wrap-around. mUsable runs parallel
 * to mSlots: insert fills slots whose flag is 0, and find returns only slots whose flag is 1.
 * assign keeps the records in the order given, without rehashing them.
 */
#include "core/vxp_hash_table.h"

#include <cstring>

namespace VX {

std::uint32_t vxpHash(std::string_view name)
{
    std::uint32_t h = 0;
    for (char c : name)
    {
        // Signed bytes, sign-extended before the unsigned wrap-around arithmetic.
        h = h * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    }
    return h;
}

bool vxpNameEquals(const TableEntry& entry, std::string_view path)
{
    // 128 bytes or more would leave no room for the terminator.
    if (path.size() >= kVxpNameSize)
        return false;
    const void* end = std::memchr(entry.name, 0, kVxpNameSize);
    if (end == nullptr)
        return false;
    std::size_t length = static_cast<const char*>(end) - entry.name;
    return length == path.size() && std::memcmp(entry.name, path.data(), length) == 0;
}

VXPHashTable::VXPHashTable(std::uint32_t slotCount)
    : mSlots(slotCount), mUsable(slotCount, 0)
{
    std::memset(mSlots.data(), 0, mSlots.size() * sizeof(TableEntry));
}

std::uint32_t VXPHashTable::assign(const TableEntry* records, std::uint32_t count, std::uint64_t fileSize)
{
    mSlots.assign(records, records + count);
    mUsable.assign(count, 0);
    std::uint32_t bad = 0;
    const std::uint64_t limit = 0x7fffffffu;  // offsets and sizes are handled as int32
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const TableEntry& e = mSlots[i];
        bool terminated = std::memchr(e.name, 0, kVxpNameSize) != nullptr;
        // Added in 64 bits so the sum cannot wrap: offset 0xFFFFFFFF plus size 2 gives
        // 0x100000001, not 1.
        std::uint64_t end = std::uint64_t(e.offset) + e.size;
        bool inside = e.offset <= limit && e.size <= limit && end <= fileSize;
        if (terminated && inside)
            mUsable[i] = 1;
        else
            ++bad;
    }
    return bad;
}

bool VXPHashTable::insert(std::string_view name, std::uint32_t offset, std::uint32_t size)
{
    // An empty table would make the modulo below divide by zero, and a name with an inner NUL
    // would be stored but compare as its shorter front part.
    if (mSlots.empty() || name.size() >= kVxpNameSize || name.find('\0') != std::string_view::npos)
        return false;
    const std::uint32_t n = slotCount();
    std::uint32_t slot = vxpHash(name) % n;
    for (std::uint32_t probe = 0; probe < n; ++probe)
    {
        if (!mUsable[slot])
        {
            TableEntry& e = mSlots[slot];
            // The name is at most 127 bytes, so clearing all 128 first leaves the terminator in
            // place.
            std::memset(e.name, 0, kVxpNameSize);
            std::memcpy(e.name, name.data(), name.size());
            e.offset = offset;
            e.size = size;
            mUsable[slot] = 1;
            return true;
        }
        slot = (slot + 1) % n;
    }
    return false;
}

const TableEntry* VXPHashTable::find(std::string_view path) const
{
    if (mSlots.empty())
        return nullptr;
    const std::uint32_t n = slotCount();
    std::uint32_t slot = vxpHash(path) % n;
    // N + 1 probes, as the format's readers always did: a full table needs no empty-slot stop.
    for (std::uint64_t probe = 0; probe <= n; ++probe)
    {
        // An unusable slot is stepped over and does not end the search, because a damaged record
        // may sit between a name's home slot and its entry.
        if (mUsable[slot] && vxpNameEquals(mSlots[slot], path))
            return &mSlots[slot];
        slot = (slot + 1) % n;
    }
    return nullptr;
}

}  // namespace VX
