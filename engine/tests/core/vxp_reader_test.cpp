/*
 * Packs small archives into a temporary data root, opens them through VXPReader and compares what
 * comes back with the bytes put in. The reader takes no path, so the root must exist and hold its
 * archive before the reader is built. Opened files are then read, seeked and measured. The later
 * tests feed it an absent archive, deliberately damaged ones, and two threads sharing one reader.
 */
#include "core/vxp_reader.h"

#include "data_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using VX::test::TempDataRoot;

// Wraps the raw pointer from open() so that the caller owns and frees the file; a failed open
// becomes an empty unique_ptr that compares equal to nullptr.
std::unique_ptr<VX::File> openIn(VX::VXPReader& reader, const std::string& path)
{
    return std::unique_ptr<VX::File>(reader.open(path));
}

TEST(VXPReader, ReadsEveryPackedFileByItsExactPath)
{
    VX::test::ScopedLogCapture log;
    TempDataRoot root;
    // The font entry starts with a zero byte, so its length is passed explicitly; built from the
    // bare literal, the string would end up empty. The set also covers an empty file and a name
    // with a byte above 0x7F.
    const std::map<std::string, std::string> files = {
        {"/config.lua", "config = {}\n"},
        {"/fonts/system.fnt", std::string("\0\x01\x02\xff", 4)},
        {"/empty", ""},
        {"/\xE9", "high byte name"},
        {"/big.bin", std::string(10000, 'b')},
    };
    root.pack(files);
    VX::VXPReader reader;
    ASSERT_NE(reader.table(), nullptr);
    EXPECT_TRUE(log.contains("VXP Archive total files: 5"));
    for (const auto& [name, bytes] : files)
    {
        auto file = openIn(reader, name);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(file->size(), static_cast<std::int32_t>(bytes.size()));
        EXPECT_EQ(file->tell(), 0);
        EXPECT_EQ(VX::test::readWholeFile(*file, 333), bytes) << name;
        EXPECT_EQ(file->tell(), file->size());
    }
    // Lookup is exact: the leading slash is required, case matters, and a directory prefix such as
    // "/fonts" is not an entry.
    for (const char* absent : {"config.lua", "/CONFIG.LUA", "/fonts", "/nothing"})
        EXPECT_EQ(openIn(reader, absent), nullptr) << absent;
}

TEST(VXPReader, SeekClampsToTheLastByteAndReadsStopAtTheEnd)
{
    VX::test::ScopedLogCapture log;
    TempDataRoot root;
    root.pack({{"/ten", "0123456789"}, {"/empty", ""}});
    VX::VXPReader reader;
    auto file = openIn(reader, "/ten");
    ASSERT_NE(file, nullptr);
    char buffer[32] = {};

    struct Case { std::int32_t seekTo; std::int32_t ask; std::string expect; };
    const Case cases[] = {
        {10, 5, "9"},          // size clamps to size - 1: the last byte again
        {1000, 5, "9"},
        {-5, 3, "012"},        // below 0 clamps to 0
        {4, 100, "456789"},    // more than remains: only what remains
        {9, 1, "9"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(file->seek(c.seekTo), 0);
        const std::int32_t n = file->read(buffer, c.ask);
        // A negative read result is raised to 0 here, since converting it to size_t would ask for
        // an enormous string.
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max(n, 0))), c.expect) << "seek " << c.seekTo;
    }
    // The last case read the byte at 9, which leaves the position at 10. Reading can therefore
    // reach the end although seek() stops at size - 1.
    EXPECT_EQ(file->read(buffer, 5), 0);  // at the end

    auto empty = openIn(reader, "/empty");
    ASSERT_NE(empty, nullptr);
    // Clamping to size - 1 would give -1 for an empty file; the position has to stay 0.
    empty->seek(3);
    EXPECT_EQ(empty->tell(), 0);
    EXPECT_EQ(empty->read(buffer, 4), 0);
}

TEST(VXPReader, MissingArchiveIsLoggedAndAnswersNothing)
{
    VX::test::ScopedLogCapture log;
    TempDataRoot root;
    VX::VXPReader reader;
    EXPECT_EQ(reader.table(), nullptr);
    EXPECT_TRUE(log.contains("ERROR: Failed to open VXP archive."));
    EXPECT_EQ(openIn(reader, "/config.lua"), nullptr);
}

TEST(VXPReader, DamagedArchivesAreReportedAndNeverReadOutOfBounds)
{
    // The valid archive that the lambdas below copy and damage. Its layout is a 12-byte header
    // with the entry count at byte 8, then 136 bytes per entry: a 128-byte name, offset and size.
    // Each file holds its own letter in upper case, so wrong bytes are easy to spot.
    const std::string good = VX::test::packArchive({{"/a", "AAAA"}, {"/b", "BB"}, {"/c", "C"}});
    auto withCount = [&](std::uint32_t n) {
        std::string s = good;
        std::memcpy(s.data() + 8, &n, 4);
        return s;
    };
    // Finds the entry by name rather than by index, so the cases don't depend on the order in
    // which the packer writes the table.
    auto withEntry = [&](const char* name, std::uint32_t offset, std::uint32_t size) {
        std::string s = good;
        const std::uint32_t slots = 3;
        for (std::uint32_t i = 0; i < slots; ++i)
        {
            VX::TableEntry e;
            std::memcpy(&e, s.data() + 12 + 136 * i, 136);
            if (std::strcmp(e.name, name) == 0)
            {
                e.offset = offset;
                e.size = size;
                std::memcpy(s.data() + 12 + 136 * i, &e, 136);
            }
        }
        return s;
    };
    // Fills the whole 128-byte name field and leaves offset and size intact, so a string
    // comparison without a length limit would run on into them.
    auto unterminated = [&](const char* name) {
        std::string s = good;
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            char* slot = s.data() + 12 + 136 * i;
            if (std::strcmp(slot, name) == 0)
                std::memset(slot, 'x', 128);
        }
        return s;
    };

    // usable tells whether the table should load at all; readable lists the letters of the files
    // that must still open, in the order a, b, c.
    struct Case { const char* what; std::string bytes; bool usable; std::string readable; };
    // The wrapping count is chosen so that 0x7878787A * 136 leaves 208 in 32 bits, less than the
    // real table of 408 bytes, and a 32-bit size check would accept it. Damage to the header or
    // table rejects the archive, while a bad entry costs only that entry. The entry past the end
    // starts 2 bytes before the end and asks for 4.
    const Case cases[] = {
        {"header cut off", good.substr(0, 7), false, ""},
        {"table cut off", good.substr(0, 12 + 136 * 2), false, ""},
        {"huge count", withCount(0x40000000u), false, ""},
        {"count wraps 32-bit size", withCount(0x7878787Au), false, ""},
        {"entry past the end", withEntry("/a", static_cast<std::uint32_t>(good.size()) - 2, 4), true, "bc"},
        {"negative offset", withEntry("/b", 0x80000000u, 2), true, "ac"},
        {"negative size", withEntry("/c", 12, 0xFFFFFFF0u), true, "ab"},
        {"name without terminator", unterminated("/a"), true, "bc"},
        {"data cut off", good.substr(0, good.size() - 1), true, "ab"},
    };
    for (const Case& c : cases)
    {
        VX::test::ScopedLogCapture log;
        TempDataRoot root;
        root.write("data.vxp", c.bytes);
        VX::VXPReader reader;
        EXPECT_EQ(reader.table() != nullptr, c.usable) << c.what;
        // An error is expected even where the table stays usable, because dropping a single entry
        // must be reported too.
        EXPECT_TRUE(log.hasError()) << c.what;
        std::string readable;
        for (const char* name : {"/a", "/b", "/c"})
        {
            if (auto file = openIn(reader, name))
            {
                readable += name[1];
                const std::string bytes = VX::test::readWholeFile(*file);
                // For "/a" this expects size() copies of 'A', so bytes taken from a neighbouring
                // file or from the table would show.
                EXPECT_EQ(bytes, std::string(static_cast<std::size_t>(file->size()), char(std::toupper(name[1]))))
                    << c.what;
            }
        }
        EXPECT_EQ(readable, c.readable) << c.what;
    }
}

TEST(VXPReader, TwoThreadsReadingAlternatelyGetTheirOwnBytes)
{
    VX::test::ScopedLogCapture log;
    TempDataRoot root;
    std::string one(64 * 1024, '\0');
    std::string two(64 * 1024, '\0');
    // The two patterns differ at every index: i * 7 and 255 - i * 3 are equal modulo 256 only if
    // 10 * i is 255 modulo 256, and an even number can't be. Any byte swapped between the threads
    // at the same offset is noticed.
    for (std::size_t i = 0; i < one.size(); ++i)
    {
        one[i] = static_cast<char>(i * 7);
        two[i] = static_cast<char>(255 - i * 3);
    }
    root.pack({{"/one", one}, {"/two", two}});
    VX::VXPReader reader;
    std::atomic<bool> go{false};
    auto work = [&](const std::string& name, std::string& got) {
        auto file = openIn(reader, name);
        // Both threads wait here with their files already open, so that the reads overlap instead
        // of one finishing before the other starts.
        while (!go)
            std::this_thread::yield();
        got = VX::test::readWholeFile(*file, 13);
    };
    std::string gotOne;
    std::string gotTwo;
    // std::thread copies its arguments, so the output string has to go through std::ref to reach
    // the caller's variable.
    std::thread a(work, "/one", std::ref(gotOne));
    std::thread b(work, "/two", std::ref(gotTwo));
    go = true;
    a.join();
    b.join();
    EXPECT_TRUE(gotOne == one);
    EXPECT_TRUE(gotTwo == two);
}

}  // namespace
