// The entry table of a pack archive (data.vxp): fixed 136-byte records laid out as an
// open-addressing hash table keyed by the packed file's path.
//
// Format (all integers unsigned 32-bit little-endian):
//   0: header word 1 (ignored), 4: header word 2 (ignored), 8: N (entry count = slot count)
//   12: N TableEntry records, slot 0 first; file data anywhere after, uncompressed.
//
// The table is plain data: safe to read from several threads once built.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace VX {

static_assert(std::endian::native == std::endian::little, "the pack format is read in place");

constexpr std::size_t kVxpHeaderSize = 12;
constexpr std::size_t kVxpNameSize = 128;

struct TableEntry
{
    char name[kVxpNameSize];  // NUL-terminated inside the 128 bytes
    std::uint32_t offset;     // absolute offset of the file's first byte
    std::uint32_t size;       // length in bytes
};
static_assert(sizeof(TableEntry) == 136, "TableEntry is a 136-byte record on disk");

constexpr std::size_t kVxpEntrySize = sizeof(TableEntry);

// h = h * 31 + c over the bytes taken as signed chars, modulo 2^32. The signedness is part of the
// format: "\xE9" hashes to 2^32 - 23.
std::uint32_t vxpHash(std::string_view name);

// True when the slot's name is exactly `path`. A name without its terminator inside the 128 bytes
// matches nothing.
bool vxpNameEquals(const TableEntry& entry, std::string_view path);

class VXPHashTable
{
public:
    VXPHashTable() = default;

    // An empty table of `slotCount` free slots, for packing.
    explicit VXPHashTable(std::uint32_t slotCount);

    // Takes N records as read from an archive of `fileSize` bytes. Records whose name lacks its
    // terminator or whose data run lies outside the file (or beyond 2^31 - 1) are kept as slots
    // but never found; the number of such records is returned.
    std::uint32_t assign(const TableEntry* records, std::uint32_t count, std::uint64_t fileSize);

    // Linear-probing insertion from the home slot with wrap-around; false when the name does not
    // fit in 127 bytes or the table is full.
    bool insert(std::string_view name, std::uint32_t offset, std::uint32_t size);

    // Probes N + 1 slots from the home slot; null when absent (or the table is empty).
    const TableEntry* find(std::string_view path) const;

    std::uint32_t slotCount() const { return static_cast<std::uint32_t>(mSlots.size()); }
    const TableEntry& slot(std::uint32_t index) const { return mSlots[index]; }
    bool isUsable(std::uint32_t index) const { return mUsable[index] != 0; }

    // The records in slot order, ready to be written to an archive.
    const std::vector<TableEntry>& slots() const { return mSlots; }

private:
    std::vector<TableEntry> mSlots;
    std::vector<std::uint8_t> mUsable;  // 1: a valid entry that lookups may return
};

}  // namespace VX
