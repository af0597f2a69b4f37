// Images read through the file system: probing, loading, and the errors of missing or bad files.
#include <gtest/gtest.h>

#include "../core/data_fixture.h"
#include "image_test_util.h"
#include "render/dds_image.h"
#include "render/png_image.h"
#include "render/vxt_image.h"

namespace VX {
namespace {

// Each test gets a fresh environment whose root holds one good file of each kind and three bad
// ones: a shortened VXT, a VXT with one header byte changed and plain text named as a PNG. Tests
// ask for them by list name and package, never by path.
class ImageLoad : public ::testing::Test {
protected:
    void SetUp() override {
        env.root.write("img/a.png", bytes("rgba8.png"));
        env.root.write("img/a.dds", bytes("dxt5.dds"));
        env.root.write("img/a.vxt", bytes("tiled_4x8.vxt"));
        std::string cut = bytes("tiled_8x8.vxt");
        // Keeps the start of the file but only 60 bytes in all, so the header describes more pixel
        // data than follows it.
        env.root.write("img/cut.vxt", cut.substr(0, 60));
        std::string wrongType = bytes("tiled_4x8.vxt");
        // This byte is the only difference from a.vxt, so a failure of type_vxt that a_vxt does
        // not share comes from it.
        wrongType[4] = 7;
        env.root.write("img/type.vxt", wrongType);
        env.root.write("img/junk.png", "not an image at all");
        env.root.write("filelist.lua", "directories = { pc = { {'/list.lua'} } }");
        env.root.write("list.lua", R"(name = "default"
            filelist = { {name = "a_png", filename = "/img/a.png"}, {name = "a_dds", filename = "/img/a.dds"},
                         {name = "a_vxt", filename = "/img/a.vxt"}, {name = "cut_vxt", filename = "/img/cut.vxt"},
                         {name = "type_vxt", filename = "/img/type.vxt"}, {name = "junk_png", filename = "/img/junk.png"} })");
        // The images and both lists are written before the start and before "pc" is loaded, the
        // key filelist.lua gives for list.lua.
        env.start();
        env.fs().loadDirectory("pc");
    }
    static std::string bytes(const char* fixture) {
        const std::vector<uint8_t> b = test::readFixture(fixture);
        // Built from the iterator range, so zero bytes inside an image do not end the string.
        return std::string(b.begin(), b.end());
    }

    test::DataEnvironment env;
};

TEST_F(ImageLoad, ProbesTellTheKindsApartByTheirFirstBytes) {
    EXPECT_TRUE(PngImage::isPngFile("a_png", "default"));
    EXPECT_FALSE(PngImage::isPngFile("a_dds", "default"));
    EXPECT_TRUE(DDSImage::isDdsFile("a_dds", "default"));
    EXPECT_FALSE(DDSImage::isDdsFile("a_vxt", "default"));
    EXPECT_TRUE(VXTImage::isVxtFile("a_vxt", "default"));
    EXPECT_FALSE(VXTImage::isVxtFile("junk_png", "default"));
}

TEST_F(ImageLoad, LoadsEachKindThroughThePackage) {
    PngImage png;
    EXPECT_EQ(png.load("a_png", "default"), 0);
    EXPECT_EQ(png.getWidth(), 5u);
    DDSImage dds;
    EXPECT_EQ(dds.load("a_dds", "default"), 0);
    EXPECT_EQ(dds.getFormat(), IMAGE_FORMAT_DXT5);
    VXTImage vxt;
    EXPECT_EQ(vxt.load("a_vxt", "default"), 0);
    // Width 4, height 8 and four bytes per pixel make 128 bytes.
    EXPECT_EQ(vxt.getSize(), 4u * 8 * 4);
}

TEST_F(ImageLoad, AVxtThatDoesNotFitItsHeaderIsLoggedNotFatal) {
    VXTImage vxt;
    // The failure comes back as the return value 1 and a log line, so this test needs no fatal
    // capture.
    EXPECT_EQ(vxt.load("cut_vxt", "default"), 1);
    EXPECT_EQ(vxt.getPixels(), nullptr);
    EXPECT_TRUE(env.log.contains("Failed to load VXT image cut_vxt"));
}

TEST_F(ImageLoad, MissingFilesUnknownVxtTypesAndBrokenPngsAreFatal) {
    // Has to be alive before the calls below: they expect a fatal error to arrive as a
    // test::FatalError exception.
    test::ScopedFatalCapture fatal;
    auto report = [](auto&& call) {
        try {
            call();
        } catch (const test::FatalError& e) {
            return e.report;
        }
        // Reached when the call returns normally. This text contains none of the strings searched
        // for, so a missing fatal error fails the expectation.
        return std::string("no fatal error");
    };
    EXPECT_NE(report([] { PngImage::isPngFile("none", "default"); })
                  .find("ERROR: file 'none' not found in package 'default'"),
              std::string::npos);
    EXPECT_NE(report([] { DDSImage().load("none", "other"); }).find("ERROR: file 'none' not found in package 'other'"),
              std::string::npos);
    EXPECT_NE(report([] { VXTImage().load("type_vxt", "default"); }).find("Description:"), std::string::npos);
    EXPECT_NE(report([] { PngImage().load("junk_png", "default"); }).find("Description:"), std::string::npos);
}

}  // namespace
}  // namespace VX
