/*
 * Checks how names resolve beneath the data root and how an opened file reports its size, position
 * and reads. Loose files open with or without a leading slash, while folders and paths that climb
 * with ".." are refused. A read returns the number of bytes it got, which may be fewer than
 * requested.
 */
#include "core/local_file.h"

#include "data_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(LocalReader, OpensPathsUnderTheDataRootOnly)
{
    VX::test::TempDataRoot root;
    root.write("config.lua", "loose config");
    root.write("sub/empty.bin", "");
    VX::LocalReader reader;

    std::unique_ptr<VX::File> file(reader.open("/config.lua"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(VX::test::readWholeFile(*file), "loose config");

    std::unique_ptr<VX::File> relative(reader.open("config.lua"));
    ASSERT_NE(relative, nullptr);

    std::unique_ptr<VX::File> empty(reader.open("/sub/empty.bin"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size(), 0);
    char byte;
    EXPECT_EQ(empty->read(&byte, 1), 0);

    // A leading "/" never reaches the file-system root, and ".." never leaves the data root.
    const char* refused[] = {"/etc/hostname", "/../config.lua", "/sub/../../x", "..", "/sub", ""};
    for (const char* path : refused)
        EXPECT_EQ(std::unique_ptr<VX::File>(reader.open(path)), nullptr) << path;
    // Dots inside a longer name are not a parent step, so "..b" and "c.." pass. The path is
    // appended as given, which leaves a double slash.
    EXPECT_EQ(VX::LocalReader::resolve("/a/..b/c.."), root.path().string() + "//a/..b/c..");

    const std::string kept = gDataRoot;
    // With an empty root the joined path would be the absolute path itself, so the open has to
    // fail.
    gDataRoot.clear();
    EXPECT_EQ(std::unique_ptr<VX::File>(reader.open("/etc/hostname")), nullptr);
    gDataRoot = kept;
}

TEST(LocalFile, SizeTellAndSeek)
{
    VX::test::TempDataRoot root;
    root.write("f.bin", "abcdefghij");
    VX::LocalFile file;
    ASSERT_TRUE(file.open((root.path() / "f.bin").string()));
    EXPECT_EQ(file.size(), 10);
    char buffer[16] = {};
    EXPECT_EQ(file.read(buffer, 4), 4);
    EXPECT_EQ(file.tell(), 4);
    EXPECT_EQ(file.seek(8), 0);
    // From offset 8 of 10 only two bytes remain, although 16 are requested.
    EXPECT_EQ(file.read(buffer, 16), 2);
    EXPECT_EQ(std::string(buffer, 2), "ij");
    // After a short read the stream is failed until the next seek.
    EXPECT_EQ(file.tell(), -1);
    file.seek(1);
    EXPECT_EQ(file.read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "bc");
    EXPECT_FALSE(file.open((root.path() / "missing").string()));
    EXPECT_FALSE(file.open(root.path().string()));  // a folder is not a file
}

}  // namespace
