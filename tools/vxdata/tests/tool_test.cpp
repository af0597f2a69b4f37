// The vxdata program end to end: what the content build and content makers run.
#include <gtest/gtest.h>

#include "test_files.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using vxdata_test::readAll;
using vxdata_test::writeFile;

struct Result
{
    // The exit status, or -1 when the program did not exit normally.
    int status;
    std::string out;
    std::string err;
};

// Each test starts with a small source tree for the packer. The default list also names zipped,
// loose and gone, which have no file in that tree: the cat test supplies the first two by other
// means, and gone stays missing for the error test.
class ToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = vxdata_test::freshTestFolder("vxdata_tool_");
        // Lookup runs through these files in turn: the platform pc uses the directory set common,
        // filelist.lua gives common two lists, and the lists map names to paths.
        writeFile(root / "src/config.lua",
                  "config = { platforms = { { name = 'pc', directories = {'common'}, resolution = {1024, 768} } },"
                  " currentPlatform = 'pc', currentLanguage = 'en' }");
        writeFile(root / "src/filelist.lua", "directories = { common = { {'/lists/default.lua'}, {'/lists/en.lua'} } }");
        writeFile(root / "src/lists/default.lua",
                  "name = 'default' filelist = { {name = 'logo_xml', filename = '/ui/logo.xml'},"
                  " {name = 'zipped', filename = '/zipped.txt'}, {name = 'loose', filename = '/loose.txt'},"
                  " {name = 'gone', filename = '/gone.txt'} }");
        writeFile(root / "src/lists/en.lua", "name = 'en' filelist = { {name = 'strings_xml', filename = '/en/strings.xml'} }");
        writeFile(root / "src/ui/logo.xml", "<root/>");
        // The explicit length keeps the zero byte and the text behind it: 15 bytes of XML, the
        // zero and 4 for "tail" make 20. A reader that stops at the zero is caught by the
        // comparisons.
        writeFile(root / "src/en/strings.xml", std::string("<root>\xC3\xA9</root>\0tail", 20));
    }
    void TearDown() override { fs::remove_all(root); }

    // Every run overwrites the same two files, so their contents are copied into the Result before
    // the next one.
    Result run(const std::string& args)
    {
        const std::string command = std::string(VXDATA_EXE) + " " + args + " >" + (root / "out").string() + " 2>" +
                                    (root / "err").string();
        // system() returns a wait status, which has to be unpacked before it can be compared with
        // an exit status.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(root / "out"), readAll(root / "err")};
    }

    fs::path root;
};

TEST_F(ToolTest, PackListExtractRoundTrip)
{
    const std::string archive = (root / "media/data.vxp").string();
    fs::create_directories(root / "media");
    ASSERT_EQ(run("pack " + (root / "src").string() + " " + archive).status, 0);

    Result list = run("list " + archive);
    EXPECT_EQ(list.status, 0) << list.err;
    // "<root/>" is 7 bytes, right-aligned in the ten columns that listCommand prints for the size.
    EXPECT_NE(list.out.find("         7  /ui/logo.xml\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("/en/strings.xml"), std::string::npos);

    Result extract = run("extract " + archive + " " + (root / "copy").string());
    EXPECT_EQ(extract.status, 0) << extract.err;
    // Walks the source, not the copy, so a lost or changed file is found. A file missing from the
    // copy reads as empty and differs, as no source file here is empty.
    for (const auto& entry : fs::recursive_directory_iterator(root / "src"))
    {
        if (entry.is_regular_file()) {
            EXPECT_EQ(readAll(root / "copy" / entry.path().lexically_relative(root / "src")), readAll(entry.path()))
                << entry.path();
        }
    }
    // Naming one entry must extract that one alone, so config.lua must be absent from the new
    // folder.
    Result one = run("extract " + archive + " " + (root / "one").string() + " /ui/logo.xml");
    EXPECT_EQ(one.status, 0);
    EXPECT_TRUE(fs::exists(root / "one/ui/logo.xml"));
    EXPECT_FALSE(fs::exists(root / "one/config.lua"));
}

TEST_F(ToolTest, CatSaysWhichReaderServesAName)
{
    const fs::path media = root / "media";
    fs::create_directories(media);
    ASSERT_EQ(run("pack " + (root / "src").string() + " " + (media / "data.vxp").string()).status, 0);
    writeFile(root / "zipsrc/zipped.txt", "from the zip");
    // zip runs inside zipsrc, so the entry is stored as "zipped.txt" with no folder before it. The
    // test needs the zip program on the machine.
    ASSERT_EQ(std::system(("cd " + (root / "zipsrc").string() + " && zip -q " + (media / "data.zip").string() +
                           " zipped.txt").c_str()), 0);
    writeFile(media / "loose.txt", "loose bytes");

    struct Case { std::string package; std::string name; std::string out; std::string source; };
    // Each name exists in one place only, so the reported reader is unambiguous. "localization" is
    // not the name of a list: strings_xml comes from the list en, the current language in the
    // config. "loose" is asked for in en but listed only in default, which exercises the fallback
    // between packages.
    const Case cases[] = {
        {"default", "logo_xml", "<root/>", "/ui/logo.xml from data.vxp"},
        {"localization", "strings_xml", std::string("<root>\xC3\xA9</root>\0tail", 20), "/en/strings.xml from data.vxp"},
        {"default", "zipped", "from the zip", "/zipped.txt from data.zip"},
        {"en", "loose", "loose bytes", "/loose.txt from loose file"},
    };
    for (const Case& c : cases)
    {
        Result r = run("cat --root " + media.string() + " " + c.package + " " + c.name);
        EXPECT_EQ(r.status, 0) << r.err;
        // An exact match also shows that the note about the reader stays out of standard output.
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_NE(r.err.find(c.source), std::string::npos) << r.err;
    }
}

TEST_F(ToolTest, ErrorsAreOneLineWithAFailureStatus)
{
    const fs::path media = root / "media";
    fs::create_directories(media);
    ASSERT_EQ(run("pack " + (root / "src").string() + " " + (media / "data.vxp").string()).status, 0);
    // Twelve zero bytes are a complete header with a file count of 0. The expected text is the
    // engine's own fatal error, so this case also covers its conversion to a ToolError.
    writeFile(root / "zero.vxp", std::string(12, '\0'));
    // 100 bytes keep the 12-byte header and lose the end of the archive.
    writeFile(root / "cut.vxp", readAll(media / "data.vxp").substr(0, 100));
    struct Case { std::string args; int status; std::string fragment; };
    // Similar cases separate neighbouring checks. "/../evil" is refused by its form before any
    // lookup, while "/nothing" is well formed and fails on opening. "gone" has a path but no file,
    // "unknown" has no path, and "config" is built in, so it has a path even under a root without
    // any files.
    const Case cases[] = {
        {"list " + (root / "zero.vxp").string(), 1, "VXP must contain at least one file"},
        {"list " + (root / "cut.vxp").string(), 1, "not a readable pack archive"},
        {"list " + (root / "absent.vxp").string(), 1, "cannot open"},
        {"extract " + (media / "data.vxp").string() + " " + (root / "x").string() + " /../evil", 1, "leave the output folder"},
        {"extract " + (media / "data.vxp").string() + " " + (root / "x").string() + " /nothing", 1, "is not in"},
        {"cat --root " + media.string() + " default gone", 1, "no reader has it"},
        {"cat --root " + media.string() + " default unknown", 1, "is not listed"},
        {"cat --root " + (root / "empty").string() + " default config", 1, "no reader has it"},
        {"cat default", 2, "usage: vxdata cat"},
        {"list", 2, "usage: vxdata list"},
    };
    for (const Case& c : cases)
    {
        Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << c.args << "\n" << r.err;
        // The fragment check above already fails on empty text, so this one only has to prove that
        // there is a single line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

}  // namespace
