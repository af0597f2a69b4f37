/*
 * Tests the recipe reader, the PNG and file writers and the tool frame, mostly on real files. Each
 * fixture test gets a temporary folder that is made before its body and removed after it. Recipe
 * errors are compared as text through errorOf, which turns a thrown RecipeError into its message.
 * A recipe keeps a current table that enter calls deepen and leave calls restore, so the order of
 * those calls is part of what is tested.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "output_file.h"
#include "png_writer.h"
#include "recipe.h"
#include "tool_main.h"

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, and the test name keeps the tests of one run
    // apart.
    dir = fs::temp_directory_path() /
          ("contentkit_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left behind under the same name would mix its old files into this test.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Writes a file below the folder and returns its full path. The temporary stream closes at the
  // end of its statement, so the text is on disk before a reader opens it. Parent folders must
  // exist already, because ofstream does not make them.
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  fs::path dir;
};

using RecipeTest = TempDir;
using PngWriterTest = TempDir;
using OutputFileTest = TempDir;

// Returns the message of a RecipeError, or an empty string when nothing was thrown. Other
// exception types pass through and fail the test.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const contentkit::RecipeError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST_F(RecipeTest, ReadsNestedValuesWithDefaults) {
  contentkit::Recipe r(file("a.lua", "size = 3\nname = 'x'\nlist = { { 1, 'two' }, { 3 } }\nnums = { 4, 5 }\n"));
  EXPECT_EQ(r.number("size"), 3);
  EXPECT_EQ(r.number("missing", 7), 7);
  EXPECT_EQ(r.text("name"), "x");
  EXPECT_EQ(r.text("other", "y"), "y");
  EXPECT_EQ(r.numbers("nums"), (std::vector<double>{4, 5}));
  EXPECT_TRUE(r.numbers("none").empty());
  // A failed enter must leave the current table alone: no leave follows, and the next call looks
  // up list among the globals.
  EXPECT_FALSE(r.enter("none"));
  r.enterRequired("list");
  ASSERT_EQ(r.length(), 2);
  // Indexes count from 1 as in Lua, so this enters { 1, 'two' }.
  r.enterIndex(1);
  EXPECT_EQ(r.numberAt(1), 1);
  EXPECT_EQ(r.textAt(2), "two");
  r.leave();
  r.leave();
  EXPECT_EQ(r.number("size"), 3) << "back at the globals";
}

TEST_F(RecipeTest, ErrorsNameTheFileAndTheKeyPath) {
  const std::string path = file("b.lua", "voices = { { freq = 'high' } }\nsize = {}\n");
  contentkit::Recipe r(path);
  EXPECT_EQ(errorOf([&] { r.number("size"); }), path + ": size must be a number");
  EXPECT_EQ(errorOf([&] { r.text("title"); }), path + ": title is missing");
  EXPECT_EQ(errorOf([&] { r.enterRequired("shapes"); }), path + ": shapes is missing");
  r.enterRequired("voices");
  r.enterIndex(1);
  // The path gains one part per table entered: voices, then [1], then the key asked for.
  EXPECT_EQ(errorOf([&] { r.number("freq"); }), path + ": voices.[1].freq must be a number");
  r.leave();
  // voices has one entry, so index 2 is past its end. The refused step must not go deeper, or the
  // single leave below would not reach the globals.
  EXPECT_NE(errorOf([&] { r.enterIndex(2); }), "");
  r.leave();
  EXPECT_NE(errorOf([&] { r.leave(); }), "");
}

TEST_F(RecipeTest, BrokenOrReachingScriptsAreRefused) {
  EXPECT_NE(errorOf([&] { contentkit::Recipe(file("c.lua", "x = = 1")); }), "");
  EXPECT_NE(errorOf([&] { contentkit::Recipe((dir / "none.lua").string()); }), "");
  // Recipes are data: no file or process access.
  EXPECT_NE(errorOf([&] { contentkit::Recipe(file("d.lua", "os.execute('true')")); }), "");
  EXPECT_NE(errorOf([&] { contentkit::Recipe(file("e.lua", "io.open('/etc/hostname')")); }), "");
  // The math and string libraries stay usable: 3 / 2 is floored to 1 without an error.
  EXPECT_EQ(errorOf([&] { contentkit::Recipe(file("f.lua", "x = math.floor(string.len('abc') / 2)")); }), "");
}

TEST_F(RecipeTest, IncludeSharesPiecesBesideTheRecipe) {
  fs::create_directories(dir / "shared");
  // The piece shares in two ways: it defines a global function, and its return value becomes the
  // result of include.
  file("shared/_piece.lua", "function doubled(x) return 2 * x end\nreturn 'piece'");
  fs::create_directories(dir / "area");
  // The included path starts from the recipe's own folder, area, so it has to climb one level to
  // reach shared.
  contentkit::Recipe r(file("area/a.lua", "kind = include('../shared/_piece.lua')\nsize = doubled(21)"));
  EXPECT_EQ(r.number("size"), 42);
  EXPECT_EQ(r.text("kind"), "piece");
  EXPECT_NE(errorOf([&] { contentkit::Recipe(file("b.lua", "include('missing.lua')")); }).find("missing.lua"),
            std::string::npos);
  EXPECT_NE(errorOf([&] { contentkit::Recipe(file("c.lua", "include('/etc/hostname')")); }), "");
}

TEST_F(PngWriterTest, PixelsReadBackAndOnlyImageChunksAreWritten) {
  const int w = 3, h = 2;
  // Six pixels of four bytes. The third has colour but zero alpha, so an exact match also shows
  // that colour survives under transparency.
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                               1, 2, 3, 4, 250, 251, 252, 253, 9, 8, 7, 6};
  const std::string path = (dir / "x.png").string();
  contentkit::writePngRgba(path, w, h, rgba);

  png_image img;
  // libpng's simplified reader expects a zeroed struct with its version set before the first call.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str()));
  EXPECT_EQ(img.width, png_uint_32(w));
  EXPECT_EQ(img.height, png_uint_32(h));
  // The format must be chosen before PNG_IMAGE_SIZE, which computes the buffer size from it.
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> back(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, back.data(), 0, nullptr));
  EXPECT_EQ(back, rgba);

  const std::string bytes = contentkit::readFile(path);
  std::vector<std::string> chunks;
  // Chunks follow the 8-byte signature. Each has a 4-byte length, a 4-byte type, n data bytes and
  // a 4-byte checksum, hence the step of 12 + n: IHDR at 8 with 13 data bytes puts the next chunk
  // at 33.
  for (size_t at = 8; at + 8 <= bytes.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const size_t n = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
    chunks.push_back(bytes.substr(at + 4, 4));
    at += 12 + n;
  }
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // A 4 by 2 image needs 32 bytes and the buffer holds 24.
  EXPECT_THROW(contentkit::writePngRgba(path, 4, 2, rgba), std::runtime_error);
}

TEST_F(OutputFileTest, ReplacesWholeFilesAndMakesFolders) {
  const std::string path = (dir / "a" / "b" / "c.txt").string();
  contentkit::writeFile(path, std::string_view("first version"));
  // The second text is shorter, so a leftover tail of the first would show.
  contentkit::writeFile(path, std::string_view("second"));
  EXPECT_EQ(contentkit::readFile(path), "second");
  EXPECT_FALSE(fs::exists(path + ".part"));
  // c.txt is a file and cannot serve as the folder of d, so this write has to fail.
  EXPECT_THROW(contentkit::writeFile((dir / "a" / "b" / "c.txt" / "d").string(), std::string_view("x")),
               std::exception);
  EXPECT_EQ(contentkit::readFile(path), "second") << "a failed write leaves the file alone";
  EXPECT_THROW(contentkit::readFile((dir / "none").string()), std::runtime_error);
}

namespace {

TEST(ToolMainTest, TheWorksStatusOrOneLineNamingTheToolAndWhatWasThrown) {
  char name[] = "tool";
  char* argv[] = {name, nullptr};
  // The arguments reach the work unchanged.
  EXPECT_EQ(contentkit::toolMain("sometool", 1, argv, [&](int c, char** v) { return c == 1 && v == argv ? 2 : 0; }), 2);

  ::testing::internal::CaptureStderr();
  // The return type is spelled out because a lambda that only throws would return void, which does
  // not fit the expected function type.
  const int status = contentkit::toolMain("sometool", 1, argv, [](int, char**) -> int {
    throw contentkit::RecipeError("a.lua: voices is missing");
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "sometool: a.lua: voices is missing\n");
}

}  // namespace
