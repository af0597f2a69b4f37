/*
 * Opens entries of prepared zip archives through ZipReader and compares their bytes with known
 * text. A file obtained from open() is read forwards only and belongs to the caller. Further tests
 * use a damaged entry, an archive that appears only after a first failed request, plain garbage,
 * and two threads that open and read through one reader.
 */
#include "core/zip_reader.h"

#include "data_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

const std::string kSample = std::string(VX_TEST_DATA_DIR) + "/sample.zip";  // made by the zip tool

// Must match the contents of sub/data250.bin. Seven rounds of the 36 characters give 252, and the
// last two are cut off.
std::string data250()
{
    std::string s;
    while (s.size() < 250)
        s += "0123456789abcdefghijklmnopqrstuvwxyz";
    return s.substr(0, 250);
}

TEST(ZipReader, FindsEntriesWithoutTheSlashAndWithoutAsciiCase)
{
    VX::ZipReader reader(kSample);
    struct Case { const char* path; const char* expect; };
    const Case cases[] = {
        {"/config.lua", "config = { currentPlatform = \"pc\" }\n"},  // stored as CONFIG.LUA
        {"/Config.Lua", "config = { currentPlatform = \"pc\" }\n"},
        {"config.lua", "config = { currentPlatform = \"pc\" }\n"},
        {"/stored.txt", "stored bytes, not deflated\n"},
        {"/empty.txt", ""},
        {"/sub/\xC3\xA9t\xC3\xA9.txt", "accented\n"},  // other bytes compare exactly
    };
    // The expected texts contain no zero bytes, so strlen gives their full size. Seeking is
    // refused for the stored entry as well as for the deflated ones.
    for (const Case& c : cases)
    {
        std::unique_ptr<VX::File> file(reader.open(c.path));
        ASSERT_NE(file, nullptr) << c.path;
        EXPECT_EQ(file->size(), static_cast<std::int32_t>(std::strlen(c.expect)));
        EXPECT_EQ(VX::test::readWholeFile(*file), c.expect) << c.path;
        EXPECT_FALSE(file->canSeek());
    }
    // Only ASCII letters ignore case, so the upper-case form of the accented name isn't found.
    // Just one leading slash is dropped, which makes "//config.lua" a different name.
    for (const char* absent : {"/sub/\xC3\x89T\xC3\x89.txt", "/missing", "//config.lua", "/sub"})
        EXPECT_EQ(std::unique_ptr<VX::File>(reader.open(absent)), nullptr) << absent;
    // An overlong name must simply not be found.
    EXPECT_EQ(std::unique_ptr<VX::File>(reader.open("/" + std::string(300, 'a'))), nullptr);
}

TEST(ZipReader, TellCountsTheBytesRead)
{
    VX::ZipReader reader(kSample);
    std::unique_ptr<VX::File> file(reader.open("/SUB/DATA250.BIN"));
    ASSERT_NE(file, nullptr);
    char buffer[600];
    EXPECT_EQ(file->read(buffer, 100), 100);
    EXPECT_EQ(file->tell(), 100);
    // 500 bytes are asked for but 250 - 100 = 150 remain; the read returns the shorter count and
    // the next one returns 0.
    EXPECT_EQ(file->read(buffer + 100, 500), 150);
    EXPECT_EQ(file->tell(), 250);
    EXPECT_EQ(std::string(buffer, 250), data250());
    EXPECT_EQ(file->read(buffer, 10), 0);
}

TEST(ZipReader, DamagedEntryFailsItsReadAndCloses)
{
    VX::ZipReader reader(std::string(VX_TEST_DATA_DIR) + "/damaged.zip");
    std::unique_ptr<VX::File> file(reader.open("/sub/data250.bin"));
    // Opening succeeds, so the damage shows only when the data is read.
    ASSERT_NE(file, nullptr);
    char buffer[300];
    // The buffer is larger than the entry's 250 bytes, so one call runs through all of its data
    // and must meet the damage.
    EXPECT_LT(file->read(buffer, 300), 0);
    EXPECT_EQ(file->read(buffer, 300), 0);  // closed
    // The other entries of the archive are still fine.
    std::unique_ptr<VX::File> other(reader.open("/stored.txt"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(VX::test::readWholeFile(*other), "stored bytes, not deflated\n");
}

TEST(ZipReader, MissingArchiveIsRetriedOnEveryRequest)
{
    VX::test::TempDataRoot root;
    VX::ZipReader reader;  // gDataRoot + "data.zip"
    EXPECT_EQ(std::unique_ptr<VX::File>(reader.open("/config.lua")), nullptr);
    EXPECT_FALSE(reader.isOpened());
    // The archive appears only after the first request failed. The same reader has to find it now,
    // so it must not remember the failure.
    std::filesystem::copy_file(kSample, root.path() / "data.zip");
    std::unique_ptr<VX::File> file(reader.open("/config.lua"));
    EXPECT_NE(file, nullptr);
}

TEST(ZipReader, GarbageArchiveOpensNothing)
{
    VX::test::TempDataRoot root;
    // The file exists but holds no zip structure at all, so opening an entry gives null just as
    // with an absent archive.
    root.write("data.zip", std::string(500, 'Z'));
    VX::ZipReader reader;
    EXPECT_EQ(std::unique_ptr<VX::File>(reader.open("/config.lua")), nullptr);
}

TEST(ZipReader, ZippedFilesReadOnSeveralThreadsAtOnceGetTheirOwnBytes)
{
    VX::ZipReader reader(kSample);
    std::atomic<bool> go{false};
    // Both threads count their mismatches here, hence the atomic; the total is compared only after
    // both have been joined.
    std::atomic<int> wrong{0};
    auto work = [&](const char* path, const std::string& expected) {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 200; ++i)
        {
            // A new file is opened in each of the 200 rounds, so opening, reading and closing all
            // overlap with the other thread.
            std::unique_ptr<VX::File> file(reader.open(path));
            if (!file || VX::test::readWholeFile(*file, 3) != expected)
                ++wrong;
        }
    };
    std::thread ta(work, "/sub/data250.bin", data250());
    std::thread tb(work, "/stored.txt", std::string("stored bytes, not deflated\n"));
    go = true;
    ta.join();
    tb.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
