/*
 * Checks how a package and a resource name lead to file contents. The fixture writes scripts and
 * data files into a temporary root; a test may replace some of them, then starts the file system
 * and loads the configuration, which reads the package lists. Lookups go from package and name to
 * a path, and from the path to the pack archive, the zip archive or a loose file. The tests also
 * cover the fallback to "default", the current language, warnings and reading from two threads.
 */
#include "core/file_system.h"

#include "data_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using VX::test::DataEnvironment;

// The directories name keys of filelist.lua, not packages: "english" leads to a list whose own
// name is "en". currentLanguage refers to that package name.
const char* kConfig = R"(config = {
    platforms = { { name = "pc", directories = {"common", "english"}, resolution = {1024, 768} } },
    currentPlatform = "pc", currentLanguage = "en" })";

const char* kFileList = R"(directories = {
    common = { {"/packages/default.lua"}, {"/packages/extra.lua"} },
    english = { {"/packages/en.lua"} },
})";

// Returns "<null>" when nothing was opened, so that a missing file differs from an empty one. The
// caller owns what openFile() returns, hence the unique_ptr.
std::string read(VX::FileSystem& fs, const std::string& package, const std::string& name)
{
    std::unique_ptr<VX::File> file(fs.openFile(package, name));
    return file ? VX::test::readWholeFile(*file) : "<null>";
}

class FileSystemTest : public ::testing::Test
{
protected:
    // Only writes files and does not start the file system, so a test can still overwrite them
    // before env.start(). /gone.xml is listed but never written, and "twice" appears in both lists
    // of "default".
    void SetUp() override
    {
        env.root.write("config.lua", kConfig);
        env.root.write("filelist.lua", kFileList);
        env.root.write("packages/default.lua", R"(name = "default"
            filelist = { {name = "logo_xml", filename = "/logo.xml"}, {name = "strings_xml", filename = "/strings_default.xml"},
                         {name = "gone_xml", filename = "/gone.xml"}, {name = "twice", filename = "/first.txt"} })");
        env.root.write("packages/extra.lua", R"(name = "default"
            filelist = { {name = "extra_xml", filename = "/extra.xml"}, {name = "twice", filename = "/second.txt"} })");
        env.root.write("packages/en.lua", R"(name = "en"
            filelist = { {name = "strings_xml", filename = "/strings_en.xml"} })");
        env.root.write("logo.xml", "logo");
        env.root.write("extra.xml", "extra");
        env.root.write("strings_default.xml", "default strings");
        env.root.write("strings_en.xml", "english strings");
        env.root.write("first.txt", "first");
        env.root.write("second.txt", "second");
    }

    DataEnvironment env;
};

TEST_F(FileSystemTest, PackageListsMapNamesToPaths)
{
    env.start();
    env.loadConfiguration();
    VX::FileSystem& fs = env.fs();
    EXPECT_EQ(read(fs, "default", "logo_xml"), "logo");
    EXPECT_EQ(read(fs, "default", "extra_xml"), "extra");
    // Lists sharing a package name add up; a name listed twice keeps the last path read.
    EXPECT_EQ(read(fs, "default", "twice"), "second");
    // Package-list scripts are resources of "default" under their own path.
    EXPECT_EQ(fs.getFilePath("default", "/packages/en.lua"), "/packages/en.lua");
    EXPECT_TRUE(fs.hasFile("en", "strings_xml"));
    // openFile() would turn "localization" into the current language, but hasFile() looks for a
    // package of exactly that name.
    EXPECT_FALSE(fs.hasFile("localization", "strings_xml"));  // no substitution here
    EXPECT_FALSE(env.log.hasWarning());

    // A name entered at run time reaches its file, and replaces a listed name's path.
    fs.mapFile("default", "named_later", "/extra.xml");
    fs.mapFile("default", "twice", "/first.txt");
    EXPECT_EQ(read(fs, "default", "named_later"), "extra");
    EXPECT_EQ(read(fs, "default", "twice"), "first");
}

TEST_F(FileSystemTest, LocalizationMeansTheCurrentLanguageAndDefaultIsTheFallback)
{
    // A package literally named "localization" is never consulted.
    env.root.write("filelist.lua", R"(directories = {
        common = { {"/packages/default.lua"}, {"/packages/literal.lua"} }, english = { {"/packages/en.lua"} } })");
    // Maps strings_xml to a different file than "en" does, so a lookup that used this package
    // would return "default strings".
    env.root.write("packages/literal.lua", R"(name = "localization"
        filelist = { {name = "strings_xml", filename = "/strings_default.xml"}, {name = "only_here", filename = "/logo.xml"} })");
    env.start();
    env.loadConfiguration();
    VX::FileSystem& fs = env.fs();
    EXPECT_EQ(read(fs, "localization", "strings_xml"), "english strings");
    EXPECT_EQ(fs.getFilePath("localization", "strings_xml"), "/strings_en.xml");
    // hasFile() finds the entry in the literal package, while opening it searches "en" and then
    // "default", and neither lists it.
    EXPECT_TRUE(fs.hasFile("localization", "only_here"));
    EXPECT_EQ(read(fs, "localization", "only_here"), "<null>");
    // Missing from the package (or an unknown package): "default" serves it.
    EXPECT_EQ(read(fs, "en", "logo_xml"), "logo");
    EXPECT_EQ(read(fs, "no_such_package", "logo_xml"), "logo");
    // Unknown everywhere: null, silently.
    EXPECT_EQ(read(fs, "en", "unknown"), "<null>");
    // An unknown name gives an empty path.
    EXPECT_EQ(fs.getFilePath("en", "unknown"), "");
    EXPECT_FALSE(env.log.hasWarning());
}

TEST_F(FileSystemTest, ListedButAbsentResourceWarnsWithThePackageUsed)
{
    env.start();
    env.loadConfiguration();
    // "en" does not list gone_xml, so "default" supplies the path /gone.xml, which has no file
    // behind it. The warning therefore names 'default' and not the package asked for.
    EXPECT_EQ(read(env.fs(), "en", "gone_xml"), "<null>");
    const std::string expected = "WARNING: Failed to find 'gone_xml' in package 'default'. Content directory: " + gDataRoot;
    const auto lines = env.log.lines();
    // Exactly one line: the fallback must not report the same miss twice.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1);
}

TEST_F(FileSystemTest, ConfigIsReachableBeforeTheFileListsAreLoaded)
{
    // Pack archive first, then the zip archive, then loose files under the data root.
    struct Case { bool packed; bool zipped; std::string expect; };
    // Takes away one layer per row while the loose file stays, so each row shows the next source
    // in line. The second text is the config.lua inside sample.zip.
    const Case cases[] = {
        {true, true, "packed"},
        {false, true, "config = { currentPlatform = \"pc\" }\n"},
        {false, false, "loose"},
    };
    for (const Case& c : cases)
    {
        // Has the same folder as the fixture's root, since the path comes from the process and
        // test names. Its constructor empties that folder, so neither the fixture's files nor an
        // archive from the previous row can answer.
        DataEnvironment local;
        local.root.write("config.lua", "loose");
        if (c.packed)
            local.root.pack({{"/config.lua", "packed"}});
        if (c.zipped)
            std::filesystem::copy_file(std::string(VX_TEST_DATA_DIR) + "/sample.zip", local.root.path() / "data.zip");
        local.start();
        // "config" resolves in "default" right after start(), with no package list read. The
        // configuration could not be loaded otherwise.
        EXPECT_EQ(read(local.fs(), "default", "config"), c.expect);
    }
}

TEST_F(FileSystemTest, ReadFileAddsATerminator)
{
    env.root.write("ten.txt", "0123456789");
    env.root.write("empty.txt", "");
    env.root.write("packages/default.lua", R"(name = "default"
        filelist = { {name = "ten", filename = "/ten.txt"}, {name = "empty", filename = "/empty.txt"} })");
    env.start();
    env.loadConfiguration();
    // Starts non-null to show that reading an empty file resets the buffer.
    std::unique_ptr<char[]> buffer(new char[3]);
    // 1 means that there is nothing to use, for an empty file as for an unknown name; 0 means
    // success.
    EXPECT_EQ(env.fs().readFile("empty", buffer), 1);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(env.fs().readFile("missing", buffer), 1);
    ASSERT_EQ(env.fs().readFile("ten", buffer), 0);
    // Compares 11 bytes, the ten digits and the terminator. The explicit lengths keep the zero
    // byte in both strings.
    EXPECT_EQ(std::string(buffer.get(), 11), std::string("0123456789\0", 11));
}

TEST_F(FileSystemTest, MissingOrFailingPackageListIsSkipped)
{
    // "english" stays as an empty table because the configuration names it, and a directory absent
    // from filelist.lua is a fatal error.
    env.root.write("filelist.lua", R"(directories = {
        common = { {"/packages/default.lua"}, {"/packages/absent.lua"}, {"/packages/extra.lua"} }, english = {} })");
    env.root.write("packages/extra.lua", "this does not run");
    env.start();
    env.loadConfiguration();  // absent.lua is missing, extra.lua fails
    EXPECT_EQ(read(env.fs(), "default", "logo_xml"), "logo");
    // The failed script added no entries, while the list read before it stays in use.
    EXPECT_EQ(read(env.fs(), "default", "extra_xml"), "<null>");
    EXPECT_TRUE(env.log.contains("/packages/extra.lua", "ERROR:"));
    // The missing list gets only the file system's usual warning.
    EXPECT_FALSE(env.log.contains("absent.lua", "ERROR:"));
    EXPECT_TRUE(env.log.contains("'/packages/absent.lua'", "WARNING:"));
}

TEST_F(FileSystemTest, PackedAndZippedFilesComeThroughTheFileSystem)
{
    // The zip archive's own config.lua is shadowed by the packed one.
    env.root.pack({{"/packed.bin", std::string(5000, 'p')}, {"/logo.xml", "packed logo"}, {"/config.lua", kConfig}});
    std::filesystem::copy_file(std::string(VX_TEST_DATA_DIR) + "/sample.zip", env.root.path() / "data.zip");
    env.root.write("packages/default.lua", R"(name = "default"
        filelist = { {name = "packed", filename = "/packed.bin"}, {name = "logo_xml", filename = "/logo.xml"},
                     {name = "zipped", filename = "/stored.txt"} })");
    env.start();
    env.loadConfiguration();
    EXPECT_EQ(read(env.fs(), "default", "logo_xml"), "packed logo");
    EXPECT_EQ(read(env.fs(), "default", "zipped"), "stored bytes, not deflated\n");

    // Two threads opening and reading packed files alternately through the file system.
    std::atomic<int> wrong{0};
    // Opens the file anew in every round and reads it in 7-byte chunks, about 715 reads for the
    // 5000 bytes. If the two readers disturbed each other's position in the archive, the contents
    // would differ. Mismatches are counted atomically and checked once after both threads have
    // joined.
    auto work = [&](const char* name, const std::string& expected) {
        for (int i = 0; i < 100; ++i)
        {
            if (read(env.fs(), "default", name) != expected)
                ++wrong;
        }
    };
    std::thread a(work, "packed", std::string(5000, 'p'));
    std::thread b(work, "logo_xml", std::string("packed logo"));
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
