// PNG decoding against ImageMagick's own decoding of the same files.
#include "render/png_image.h"

#include <gtest/gtest.h>

#include "image_test_util.h"

namespace VX {
namespace {

using test::readFixture;

// One fixture with what its header must say and the pixel format decoding must report. The stream
// operator makes a failing case print its file name.
struct PngCase {
    const char* file;
    int colorType;  // as stored in the file, to be sure the fixture is the kind it claims
    int bitDepth;
    int32_t format;
    friend std::ostream& operator<<(std::ostream& out, const PngCase& c) { return out << c.file; }
};

class PngKinds : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngKinds, DecodesToFourBytesPerPixelLikeAnotherDecoder) {
    const PngCase& c = GetParam();
    const std::vector<uint8_t> file = readFixture(c.file);
    // A PNG starts with 8 signature bytes, then the IHDR chunk's length and type (4 each), width
    // and height (4 each). That puts the bit depth at byte 24 and the colour type at byte 25; the
    // size check keeps both reads inside the file.
    ASSERT_GT(file.size(), 29u);
    ASSERT_EQ(file[24], c.bitDepth) << "fixture bit depth";
    ASSERT_EQ(file[25], c.colorType) << "fixture colour type";

    std::string name(c.file);
    // Swaps the last three letters in place, so "grey1.png" leads to "grey1.rgba", the raw pixels
    // to compare with.
    const std::vector<uint8_t> expected = readFixture(name.replace(name.size() - 3, 3, "rgba"));
    PngImage image;
    std::string error;
    ASSERT_TRUE(image.decode(file.data(), file.size(), &error)) << error;
    EXPECT_EQ(image.getWidth(), 5u);
    EXPECT_EQ(image.getHeight(), 3u);
    EXPECT_EQ(image.getFileWidth(), 5u);
    EXPECT_EQ(image.getFileHeight(), 3u);
    // Whatever the depth in the file, a pixel decodes to four bytes: 5 * 4 = 20 per row, and 20 *
    // 3 = 60 in all.
    EXPECT_EQ(image.getPitch(), 20u);
    EXPECT_EQ(image.getSize(), 60u);
    EXPECT_EQ(image.getFormat(), c.format);
    ASSERT_EQ(expected.size(), 60u);
    EXPECT_EQ(std::vector<uint8_t>(image.getPixels(), image.getPixels() + image.getSize()), expected);
}

// Only colour type 2 (RGB without alpha) is expected as RGBX. Grey and palette files are expected
// as RGBA even when they carry no transparency.
INSTANTIATE_TEST_SUITE_P(
    AllColourTypes, PngKinds,
    ::testing::Values(PngCase{"rgb8.png", 2, 8, IMAGE_FORMAT_RGBX}, PngCase{"rgb16.png", 2, 16, IMAGE_FORMAT_RGBX},
                      PngCase{"rgba8.png", 6, 8, IMAGE_FORMAT_RGBA}, PngCase{"rgba16.png", 6, 16, IMAGE_FORMAT_RGBA},
                      PngCase{"rgba8_interlaced.png", 6, 8, IMAGE_FORMAT_RGBA},
                      PngCase{"palette.png", 3, 8, IMAGE_FORMAT_RGBA},
                      PngCase{"palette_trns.png", 3, 8, IMAGE_FORMAT_RGBA},
                      PngCase{"palette2.png", 3, 2, IMAGE_FORMAT_RGBA}, PngCase{"grey1.png", 0, 1, IMAGE_FORMAT_RGBA},
                      PngCase{"grey2.png", 0, 2, IMAGE_FORMAT_RGBA}, PngCase{"grey4.png", 0, 4, IMAGE_FORMAT_RGBA},
                      PngCase{"grey8.png", 0, 8, IMAGE_FORMAT_RGBA}, PngCase{"grey16.png", 0, 16, IMAGE_FORMAT_RGBA},
                      PngCase{"grey_trns.png", 0, 8, IMAGE_FORMAT_RGBA},
                      PngCase{"grey_alpha8.png", 4, 8, IMAGE_FORMAT_RGBA}),
    [](const auto& info) {
        // Test names may not contain a dot, so the name ends before the extension.
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

TEST(PngImage, RgbHasOpaqueFillerAndPaletteKeepsTransparency) {
    PngImage rgb;
    const std::vector<uint8_t> rgbFile = readFixture("rgb8.png");
    ASSERT_TRUE(rgb.decode(rgbFile.data(), rgbFile.size()));
    for (uint32_t i = 0; i < rgb.getSize(); i += 4) {
        EXPECT_EQ(rgb.getPixels()[i + 3], 255) << "pixel " << i / 4;
    }
    // The palette fixture's colour (0, 0, 0, 0) sits at every fourth position; the others are opaque.
    PngImage palette;
    const std::vector<uint8_t> paletteFile = readFixture("palette_trns.png");
    ASSERT_TRUE(palette.decode(paletteFile.data(), paletteFile.size()));
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 5; ++x) {
            // With x up to 4 and y up to 2 the sum reaches 6 at most, so only x + y == 3 is
            // transparent: the pixels (3,0), (2,1) and (1,2).
            EXPECT_EQ(palette.getPixels()[(y * 5 + x) * 4 + 3], (x + y) % 4 == 3 ? 0 : 255) << x << "," << y;
        }
    }
}

TEST(PngImage, PadsRgbaToPowersOfTwoAndKeepsTheFileSize) {
    const std::vector<uint8_t> file = readFixture("rgba_100x60.png");
    const std::vector<uint8_t> expected = readFixture("rgba_100x60.rgba");
    PngImage image;
    ASSERT_TRUE(image.decode(file.data(), file.size()));
    // Each side grows to the next power of two: 100 to 128 and 60 to 64. The pitch becomes 128 * 4
    // = 512 and the size 512 * 64 = 32768, while the file size getters keep 100 and 60.
    ASSERT_EQ(image.padToPowerOfTwo(), 0);
    EXPECT_EQ(image.getWidth(), 128u);
    EXPECT_EQ(image.getHeight(), 64u);
    EXPECT_EQ(image.getPitch(), 512u);
    EXPECT_EQ(image.getSize(), 32768u);
    EXPECT_EQ(image.getFileWidth(), 100u);
    EXPECT_EQ(image.getFileHeight(), 60u);
    const uint8_t* p = image.getPixels();
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 128; ++x) {
            for (uint32_t c = 0; c < 4; ++c) {
                // The reference rows are 400 bytes apart and the padded ones 512, so pixel (0,1)
                // is at byte 400 in one and 512 in the other. Everything right of column 99 or
                // below row 59 must be zero in all four channels.
                const uint8_t want = (x < 100 && y < 60) ? expected[(y * 100 + x) * 4 + c] : 0;
                ASSERT_EQ(p[y * 512 + x * 4 + c], want) << x << "," << y << " channel " << c;
            }
        }
    }
}

TEST(PngImage, PaddingAppliesOnlyToDecodedRgba) {
    PngImage empty;
    EXPECT_EQ(empty.padToPowerOfTwo(), 1);

    const std::vector<uint8_t> file = readFixture("rgb8.png");
    PngImage rgb;
    ASSERT_TRUE(rgb.decode(file.data(), file.size()));
    // RGBX is refused with the same result as an image without pixels, and the refusal leaves
    // width and pitch as they were.
    EXPECT_EQ(rgb.padToPowerOfTwo(), 1);
    EXPECT_EQ(rgb.getWidth(), 5u);
    EXPECT_EQ(rgb.getPitch(), 20u);
}

TEST(PngImage, RejectsBrokenFilesWithoutPixels) {
    const std::vector<uint8_t> good = readFixture("rgba8.png");
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    cases.emplace_back("empty", std::vector<uint8_t>{});
    cases.emplace_back("signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8));
    // Twenty bytes end right after the width, in the middle of IHDR.
    cases.emplace_back("cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20));
    const std::string text(good.begin(), good.end());
    const size_t idat = text.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The position found is that of the chunk type, so 12 more bytes keep the type and 8 bytes of
    // its data.
    cases.emplace_back("cut in the image data", std::vector<uint8_t>(good.begin(), good.begin() + idat + 12));
    std::vector<uint8_t> badSignature = good;
    badSignature[1] = 'Q';
    cases.emplace_back("bad signature", badSignature);
    std::vector<uint8_t> badCrc = good;
    // IHDR's 13 data bytes end at byte 28, so its CRC fills bytes 29 to 32. Flipping every bit of
    // one byte is sure to change it.
    badCrc[29] ^= 0xFF;  // inside the IHDR CRC
    cases.emplace_back("bad header CRC", badCrc);

    // A text chunk that claims a gigabyte in a file of a few hundred bytes (skipped, never allocated).
    std::vector<uint8_t> hugeText(good.begin(), good.begin() + 33);
    // A chunk length is stored highest byte first: 0x3C000025 is 1,006,632,997, yet only three
    // data bytes follow the type.
    hugeText.insert(hugeText.end(), {0x3C, 0x00, 0x00, 0x25, 't', 'E', 'X', 't', 'a', '=', 'b'});
    cases.emplace_back("huge text chunk", hugeText);

    for (const auto& [what, bytes] : cases) {
        PngImage image;
        std::string error;
        // Every case must fail with a message and leave neither pixels nor a size behind.
        EXPECT_FALSE(image.decode(bytes.data(), bytes.size(), &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_EQ(image.getPixels(), nullptr) << what;
        EXPECT_EQ(image.getSize(), 0u) << what;
    }
}

TEST(PngImage, RefusesImagesAboveTheSizeLimit) {
    const std::vector<uint8_t> file = readFixture("rgba8.png");  // 5 x 3
    PngImage image;
    // The last argument limits the side length, not the pixel count: 4 refuses the width of 5,
    // while 5 accepts the image although it has 15 pixels. The limit itself is still allowed.
    EXPECT_FALSE(image.decode(file.data(), file.size(), nullptr, 4));
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_TRUE(image.decode(file.data(), file.size(), nullptr, 5));
}

TEST(PngImage, DecodingAgainReplacesTheFirstImage) {
    const std::vector<uint8_t> big = readFixture("rgba_100x60.png");
    const std::vector<uint8_t> small = readFixture("rgb8.png");
    PngImage image;
    ASSERT_TRUE(image.decode(big.data(), big.size()));
    ASSERT_TRUE(image.decode(small.data(), small.size()));
    EXPECT_EQ(image.getSize(), 60u);
    EXPECT_EQ(image.getFormat(), IMAGE_FORMAT_RGBX);
    // Ten bytes hold little more than the signature. The failed decode must also drop the image
    // decoded before it, so no stale pixels or width remain.
    EXPECT_FALSE(image.decode(small.data(), 10));
    EXPECT_EQ(image.getWidth(), 0u);
    EXPECT_EQ(image.getPixels(), nullptr);
}

}  // namespace
}  // namespace VX
