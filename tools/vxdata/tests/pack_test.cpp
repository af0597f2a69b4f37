/*
 * Tests the packer by calling collectPackItems and writePackArchive directly, and by running the
 * built program for its exit status and error text. The fixture gives each test a fresh folder
 * with an empty "in" folder for the input. Archives are read back as raw bytes or through the
 * engine's VXPHashTable, so the written layout has to match what the engine looks up.
 */
#include "core/vxp_hash_table.h"
#include "tool_error.h"
#include "vxp_packer.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using vxdata_test::readAll;
using vxdata_test::writeFile;

class PackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = vxdata_test::freshTestFolder("vxdata_pack_");
        fs::create_directories(root / "in");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(PackTest, ArchiveHoldsEveryFileUnderItsSlashName)
{
    // Covers a nested folder, an empty file, a UTF-8 name and binary content. The explicit length
    // 10 keeps the leading zero byte, which would otherwise end the string at once.
    const std::pair<std::string, std::string> files[] = {
        {"config.lua", "config = {}"},
        {"fonts/system.fnt", std::string("\0\x01\x02 binary", 10)},
        {"empty.txt", ""},
        {"deep/er/\xC3\xA9t\xC3\xA9.xml", "<root/>"},
    };
    for (const auto& [name, bytes] : files)
        writeFile(root / "in" / name, bytes);
    fs::path out = root / "in" / "data.vxp";  // inside the folder: must not pack itself
    writeFile(out, "old archive");

    vxdata::writePackArchive(vxdata::collectPackItems(root / "in", out), out);

    std::string archive = readAll(out);
    ASSERT_GE(archive.size(), VX::kVxpHeaderSize);
    // The header is three 32-bit words: two zeros, then the file count. A count of 4 shows that
    // the old data.vxp in the folder was not packed.
    std::uint32_t words[3];
    std::memcpy(words, archive.data(), 12);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0u);
    ASSERT_EQ(words[2], 4u);
    VX::VXPHashTable table;
    ASSERT_EQ(table.assign(reinterpret_cast<const VX::TableEntry*>(archive.data() + 12), 4, archive.size()), 0u);
    for (const auto& [name, bytes] : files)
    {
        const VX::TableEntry* e = table.find("/" + name);
        ASSERT_NE(e, nullptr) << name;
        // Offsets count from the start of the archive, not from the end of the table.
        EXPECT_EQ(archive.substr(e->offset, e->size), bytes) << name;
    }
    EXPECT_FALSE(fs::exists(root / "in" / "data.vxp.tmp"));
}

TEST_F(PackTest, SamePackTwiceGivesTheSameBytes)
{
    // Gives sizes from 0 (f0) to 19 (f19, all 't').
    for (int i = 0; i < 20; ++i)
        writeFile(root / "in" / ("f" + std::to_string(i)), std::string(i, char('a' + i)));
    vxdata::writePackArchive(vxdata::collectPackItems(root / "in"), root / "one.vxp");
    // The folder is collected anew for each archive, so the order of the items must be repeatable
    // as well as the writing. Both archives lie outside "in" and do not change the input.
    vxdata::writePackArchive(vxdata::collectPackItems(root / "in"), root / "two.vxp");
    EXPECT_EQ(readAll(root / "one.vxp"), readAll(root / "two.vxp"));
}

TEST_F(PackTest, ToolFailsCleanlyAndKeepsTheOldArchive)
{
    const std::string exe = VXDATA_EXE;
    writeFile(root / "old.vxp", "keep me");
    struct Case { std::string args; int status; };
    // The first two cases aim at an existing archive, so the check after the loop shows that a
    // failed pack leaves it alone.
    const Case cases[] = {
        {"pack " + (root / "in").string() + " " + (root / "old.vxp").string(), 1},  // empty folder
        {"pack " + (root / "missing").string() + " " + (root / "old.vxp").string(), 1},
        {"pack only-one-argument", 2},
        {"frobnicate", 2},
    };
    for (const Case& c : cases)
    {
        std::string command = exe + " " + c.args + " 2>" + (root / "err.txt").string();
        int status = std::system(command.c_str());
        // A program ended by a signal has no exit status to compare.
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
        std::string err = readAll(root / "err.txt");
        EXPECT_FALSE(err.empty()) << c.args;
        // The first newline must be the last character. Empty text would pass, since npos equals 0
        // - 1, hence the check above.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
    EXPECT_EQ(readAll(root / "old.vxp"), "keep me");

    // One file in the same folder is enough for success, so the first case failed because the
    // folder was empty.
    writeFile(root / "in" / "a.txt", "A");
    std::string command = exe + " pack " + (root / "in").string() + " " + (root / "new.vxp").string() + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(root / "new.vxp"));
}

TEST_F(PackTest, OverlongNameIsRefused)
{
    // 130 characters are still a valid name on common file systems, so the refusal comes from
    // collectPackItems.
    writeFile(root / "in" / std::string(130, 'n'), "x");
    EXPECT_THROW(vxdata::collectPackItems(root / "in"), vxdata::ToolError);
}

}  // namespace
