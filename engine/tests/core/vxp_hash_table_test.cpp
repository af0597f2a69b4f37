/*
 * Checks the name hash and the open-addressing table that maps file names to an offset and a size.
 * A table is filled either by insert, which looks for a free slot, or by assign, which takes ready
 * records and returns how many it rejected. Lookups match the exact name and must come to an end
 * even when no slot is free.
 */
#include "core/vxp_hash_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The record starts zeroed, so the copied name is followed by a terminator as long as it is
// shorter than the field.
VX::TableEntry entry(const std::string& name, std::uint32_t offset, std::uint32_t size)
{
    VX::TableEntry e{};
    std::memcpy(e.name, name.data(), name.size());
    e.offset = offset;
    e.size = size;
    return e;
}

TEST(VxpHash, SignedBytesAndWrapAround)
{
    struct Case { std::string name; std::uint32_t hash; };
    // Each step multiplies by 31 and adds the next byte as a signed value: "ab" gives 97 * 31 + 98
    // = 3105, and the byte E9 counts as -23.
    const Case cases[] = {
        {"", 0u},
        {"ab", 97u * 31u + 98u},
        {"\xE9", 0xFFFFFFE9u},  // 2^32 - 23, not 233
        {"\x80\x7F", static_cast<std::uint32_t>(-128) * 31u + 127u},
        {"/config.lua", 2273013947u},
        {"/textures/menu/background_layer_01.png", 294897491u},  // wraps modulo 2^32
    };
    for (const Case& c : cases)
        EXPECT_EQ(VX::vxpHash(c.name), c.hash) << c.name;
}

TEST(VxpHashTable, InsertedNamesAreFoundThroughCollisionsAndWrapAround)
{
    // Nine names in nine slots: the table is full, so several probe past their home slot and
    // some wrap from the last slot to slot 0.
    const char* names[] = {"/a", "/b", "/c", "/config.lua", "/filelist.lua", "/x/y/z.xml",
                           "/\xE9t\xE9.txt", "/A", "/a "};
    VX::VXPHashTable table(9);
    for (std::uint32_t i = 0; i < 9; ++i)
        ASSERT_TRUE(table.insert(names[i], 100 + i, i));
    // No empty slot is left to stop a search, so this insert and the failed lookups below must end
    // by counting their probes.
    EXPECT_FALSE(table.insert("/one-too-many", 0, 0));
    for (std::uint32_t i = 0; i < 9; ++i)
    {
        const VX::TableEntry* e = table.find(names[i]);
        ASSERT_NE(e, nullptr) << names[i];
        EXPECT_EQ(e->offset, 100 + i);
        EXPECT_EQ(e->size, i);
    }
    // Exact, case-sensitive names with their leading "/".
    EXPECT_EQ(table.find("a"), nullptr);
    EXPECT_EQ(table.find("/CONFIG.LUA"), nullptr);
    EXPECT_EQ(table.find("/a  "), nullptr);
}

TEST(VxpHashTable, OneSlotTableAnswersEveryName)
{
    VX::VXPHashTable table(1);
    ASSERT_TRUE(table.insert("/only", 12 + 136, 3));
    ASSERT_NE(table.find("/only"), nullptr);
    EXPECT_EQ(table.find("/other"), nullptr);
}

TEST(VxpHashTable, EntryAnywhereInTheTableIsFound)
{
    // A packer may place entries anywhere; N + 1 probes reach every slot.
    const std::string name = "/far.dat";
    const std::uint32_t n = 5;
    const std::uint32_t home = VX::vxpHash(name) % n;
    // The record visits all five slots while fillers hold the others, so its distance from the
    // home slot takes each value from 0 to 4.
    for (std::uint32_t place = 0; place < n; ++place)
    {
        VX::TableEntry records[n];
        for (std::uint32_t i = 0; i < n; ++i)
            records[i] = entry("/filler" + std::to_string(i), 0, 0);
        records[place] = entry(name, 7, 1);
        VX::VXPHashTable table;
        EXPECT_EQ(table.assign(records, n, 1000), 0u);
        const VX::TableEntry* e = table.find(name);
        ASSERT_NE(e, nullptr) << "home " << home << " place " << place;
        EXPECT_EQ(e->offset, 7u);
    }
}

TEST(VxpHashTable, DamagedRecordsAreNeverReturned)
{
    // Measured against the size of 1000 passed below, "/ok" ends at 12 + 544 + 10 = 566 and fits,
    // "/past-end" would end at 900 + 200 = 1100, and "/huge" starts far beyond the limit.
    VX::TableEntry records[4] = {entry("/ok", 12 + 4 * 136, 10), entry("/past-end", 900, 200),
                                 entry("/huge", 0x80000000u, 1), entry("/x", 0, 0)};
    std::memset(records[3].name, 'n', VX::kVxpNameSize);  // no terminator
    VX::VXPHashTable table;
    EXPECT_EQ(table.assign(records, 4, 1000), 3u);
    EXPECT_NE(table.find("/ok"), nullptr);
    EXPECT_EQ(table.find("/past-end"), nullptr);
    EXPECT_EQ(table.find("/huge"), nullptr);
    // The unterminated record must match neither its full-width name nor that name cut to the
    // longest length allowed.
    EXPECT_EQ(table.find(std::string(VX::kVxpNameSize, 'n')), nullptr);
    EXPECT_EQ(table.find(std::string(VX::kVxpNameSize - 1, 'n')), nullptr);
}

TEST(VxpHashTable, NamesMustFitWithTheirTerminator)
{
    VX::VXPHashTable table(2);
    // With the terminator, 128 characters need 129 bytes and do not fit the field; 127 just do.
    EXPECT_FALSE(table.insert(std::string(128, 'a'), 0, 0));
    EXPECT_TRUE(table.insert(std::string(127, 'a'), 0, 0));
    EXPECT_NE(table.find(std::string(127, 'a')), nullptr);
}

}  // namespace
