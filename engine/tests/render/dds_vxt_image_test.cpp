// DDS and VXT decoding: fixtures from ImageMagick and from the byte layouts, and broken headers.
#include "render/dds_image.h"
#include "render/vxt_image.h"

#include <gtest/gtest.h>

#include "image_test_util.h"

namespace VX {
namespace {

using test::putLe32;
using test::readFixture;

// Copies getSize() bytes, so call it only after a decode that succeeded; a failed one leaves
// getPixels() null.
std::vector<uint8_t> pixelsOf(const Image& image) {
    return std::vector<uint8_t>(image.getPixels(), image.getPixels() + image.getSize());
}

// ---- DDS

struct DdsCase {
    const char* file;
    int32_t format;
    uint32_t width, height;
    // Lets gtest name the file in its messages instead of dumping the bytes of the struct.
    friend std::ostream& operator<<(std::ostream& out, const DdsCase& c) { return out << c.file; }
};

class DdsKinds : public ::testing::TestWithParam<DdsCase> {};

TEST_P(DdsKinds, KeepsTheWholePayloadOfCompressedFiles) {
    const DdsCase& c = GetParam();
    const std::vector<uint8_t> file = readFixture(c.file);
    // The payload starts at 128, after 4 bytes of magic and a header of 124. Stopping here keeps
    // the iterators at begin() + 128 below within the file.
    ASSERT_GT(file.size(), 128u);
    DDSImage image;
    std::string error;
    ASSERT_EQ(image.decode(file.data(), file.size(), &error), DDSImage::DDS_OK) << error;
    EXPECT_EQ(image.getFormat(), c.format);
    EXPECT_EQ(image.getWidth(), c.width);
    EXPECT_EQ(image.getHeight(), c.height);
    // Compressed data is stored in blocks and has no row of pixels to measure, so the pitch is 0.
    EXPECT_EQ(image.getPitch(), 0u);
    EXPECT_EQ(pixelsOf(image), std::vector<uint8_t>(file.begin() + 128, file.end()));
    // A lower bound, not an equality: the payload is kept whole and may hold more than its first
    // level.
    EXPECT_GE(image.getSize(), compressedLevelSize(c.format, c.width, c.height));
    // The stored header leaves out the magic, hence the offset of 4.
    EXPECT_TRUE(std::equal(image.getHeader().begin(), image.getHeader().end(), file.begin() + 4));
}

INSTANTIATE_TEST_SUITE_P(Dxt, DdsKinds,
                         ::testing::Values(DdsCase{"dxt1.dds", IMAGE_FORMAT_DXT1, 8, 8},
                                           DdsCase{"dxt3.dds", IMAGE_FORMAT_DXT3, 8, 8},
                                           DdsCase{"dxt5.dds", IMAGE_FORMAT_DXT5, 8, 8},
                                           DdsCase{"dxt5_6x6.dds", IMAGE_FORMAT_DXT5, 6, 6}),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in the names of
                             // parameterised tests, so the extension is cut off together with its
                             // dot.
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

// A DXT1 block of 4x4 pixels takes 8 bytes, a DXT3 or DXT5 block 16. 8x8 pixels are 4 blocks, thus
// 32 or 64 bytes. 6x6 rounds up to 2x2 blocks and also takes 64, and 1x1 still needs a whole
// block. Formats without blocks give 0.
TEST(DDSImage, CompressedLevelSizesRoundUpToBlocks) {
    EXPECT_EQ(compressedLevelSize(IMAGE_FORMAT_DXT1, 8, 8), 32u);
    EXPECT_EQ(compressedLevelSize(IMAGE_FORMAT_DXT3, 8, 8), 64u);
    EXPECT_EQ(compressedLevelSize(IMAGE_FORMAT_DXT5, 6, 6), 64u);
    EXPECT_EQ(compressedLevelSize(IMAGE_FORMAT_DXT5, 1, 1), 16u);
    EXPECT_EQ(compressedLevelSize(IMAGE_FORMAT_RGBA, 8, 8), 0u);
}

TEST(DDSImage, ExpandsAnEightBitPaletteToRgba) {
    const std::vector<uint8_t> file = readFixture("p8.dds");
    DDSImage image;
    ASSERT_EQ(image.decode(file.data(), file.size()), DDSImage::DDS_OK);
    EXPECT_EQ(image.getFormat(), IMAGE_FORMAT_RGBA);
    EXPECT_EQ(image.getWidth(), 4u);
    EXPECT_EQ(image.getHeight(), 2u);
    // The 4x2 picture becomes 8 pixels of 4 bytes, so 32 bytes are compared with the reference.
    EXPECT_EQ(pixelsOf(image), readFixture("p8.rgba"));
}

TEST(DDSImage, OtherPayloadsNeedFourBytesPerPixel) {
    std::vector<uint8_t> file = readFixture("dxt5.dds");
    putLe32(file, 84, 0x20202020);  // an unknown FourCC
    // Resized to exactly 8 * 8 * 4 = 256 bytes of payload, so that taking one byte away below
    // crosses the limit.
    file.resize(128 + 8 * 8 * 4);
    DDSImage image;
    ASSERT_EQ(image.decode(file.data(), file.size()), DDSImage::DDS_OK);
    EXPECT_EQ(image.getFormat(), IMAGE_FORMAT_OTHER);
    EXPECT_EQ(image.getSize(), 256u);
    file.pop_back();
    // Decodes into the image that already holds a picture: the failure has to drop the old pixels
    // as well as report the error.
    EXPECT_EQ(image.decode(file.data(), file.size()), DDSImage::DDS_MALFORMED);
    EXPECT_EQ(image.getPixels(), nullptr);
}

TEST(DDSImage, RejectsCutAndImpossibleFiles) {
    const std::vector<uint8_t> dxt5 = readFixture("dxt5.dds");
    const std::vector<uint8_t> p8 = readFixture("p8.dds");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        DDSImage::Result result;
    };
    std::vector<Case> cases;
    // Data too short to hold the magic counts as a bad magic; once the magic matches, whatever is
    // cut off after it is malformed.
    cases.push_back({"empty", {}, DDSImage::DDS_BAD_MAGIC});
    cases.push_back({"wrong magic", std::vector<uint8_t>{'D', 'D', 'S', 'X'}, DDSImage::DDS_BAD_MAGIC});
    cases.push_back({"magic only", std::vector<uint8_t>(dxt5.begin(), dxt5.begin() + 4), DDSImage::DDS_MALFORMED});
    // 127 bytes is one short of the full header, and the next case has the full header with
    // nothing behind it.
    cases.push_back({"header cut", std::vector<uint8_t>(dxt5.begin(), dxt5.begin() + 127), DDSImage::DDS_MALFORMED});
    cases.push_back({"no payload", std::vector<uint8_t>(dxt5.begin(), dxt5.begin() + 128), DDSImage::DDS_MALFORMED});
    // Drops just the last byte, which is enough to leave the final block incomplete.
    cases.push_back({"DXT5 one block short", std::vector<uint8_t>(dxt5.begin(), dxt5.end() - 1),
                     DDSImage::DDS_MALFORMED});
    cases.push_back({"palette cut", std::vector<uint8_t>(p8.begin(), p8.end() - 1), DDSImage::DDS_MALFORMED});
    std::vector<uint8_t> zeroWidth = dxt5;
    // Offsets count from the start of the file, magic included: the height is at 12 and the width
    // at 16.
    putLe32(zeroWidth, 16, 0);
    cases.push_back({"zero width", zeroWidth, DDSImage::DDS_MALFORMED});
    std::vector<uint8_t> huge = dxt5;
    putLe32(huge, 12, 0xFFFFFFFF);
    // In 32 bits, rounding this width up to blocks wraps: (0xFFFFFFFF + 3) / 4 gives 0. The
    // computed size would then be 0 and fit the payload, so the sizes have to be worked out in a
    // wider type or limited first.
    putLe32(huge, 16, 0xFFFFFFFF);
    cases.push_back({"huge", huge, DDSImage::DDS_MALFORMED});

    for (const Case& c : cases) {
        DDSImage image;
        EXPECT_EQ(image.decode(c.bytes.data(), c.bytes.size()), c.result) << c.what;
        EXPECT_EQ(image.getPixels(), nullptr) << c.what;
    }
}

// ---- VXT

std::vector<uint8_t> vxtHeader(uint32_t type, uint32_t width, uint32_t height, uint32_t payloadSize) {
    // Builds the 20-byte header: magic, then type, width, height and payload size as little-endian
    // 32-bit values. Nothing is checked for consistency, so tests can also build headers that
    // contradict themselves.
    std::vector<uint8_t> bytes{'V', 'X', 'T', '.'};
    bytes.resize(20);
    putLe32(bytes, 4, type);
    putLe32(bytes, 8, width);
    putLe32(bytes, 12, height);
    putLe32(bytes, 16, payloadSize);
    return bytes;
}

class VxtFixtures : public ::testing::TestWithParam<const char*> {};

TEST_P(VxtFixtures, DecodeToTheLayoutsPixels) {
    // Each name stands for a pair of fixtures: the .vxt input and the .rgba pixels expected from
    // it.
    std::string name = GetParam();
    const std::vector<uint8_t> file = readFixture(name + ".vxt");
    const std::vector<uint8_t> expected = readFixture(name + ".rgba");
    VXTImage image;
    std::string error;
    ASSERT_EQ(image.decode(file.data(), file.size(), &error), VXTImage::VXT_OK) << error;
    EXPECT_EQ(image.getFormat(), IMAGE_FORMAT_RGBA);
    EXPECT_EQ(image.getSize(), image.getWidth() * image.getHeight() * 4);
    // The pitch counts pixels here, not bytes: it equals the width although a row takes width * 4
    // bytes.
    EXPECT_EQ(image.getPitch(), image.getWidth());
    EXPECT_EQ(pixelsOf(image), expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, VxtFixtures,
                         ::testing::Values("tiled_4x8", "tiled_8x8", "tiled_8x16", "palette_32x16"));

// Each pixel names its tile or block, so the placement can be read off the picture.
TEST(VXTImage, TilesAndBlocksLandWhereTheLayoutSays) {
    {
        // Type 2 stores RGBA pixels in tiles 4 wide and 8 high, 32 pixels or 128 bytes each. An
        // 8x8 picture is two tiles side by side, not one above the other.
        std::vector<uint8_t> file = vxtHeader(2, 8, 8, 8 * 8 * 4);
        for (uint8_t tile = 0; tile < 2; ++tile) {
            for (uint8_t i = 0; i < 32; ++i) {
                // Red holds the tile number and green the position inside the tile, so a misplaced
                // pixel tells where it came from.
                file.insert(file.end(), {tile, i, 0, 255});
            }
        }
        VXTImage image;
        ASSERT_EQ(image.decode(file.data(), file.size()), VXTImage::VXT_OK);
        const uint8_t* p = image.getPixels();
        for (uint32_t y = 0; y < 8; ++y) {
            for (uint32_t x = 0; x < 8; ++x) {
                EXPECT_EQ(p[(y * 8 + x) * 4], x < 4 ? 0 : 1) << x << "," << y;
                // Pixels run row by row inside a tile: at x = 5, y = 2 it is tile 1 and position 2
                // * 4 + 1 = 9.
                EXPECT_EQ(p[(y * 8 + x) * 4 + 1], y * 4 + x % 4) << x << "," << y;
            }
        }
    }
    {
        // Type 3 starts with a palette of 256 entries of 4 bytes, 1024 in all, followed by one
        // index byte per pixel in blocks 16 wide and 8 high.
        std::vector<uint8_t> file = vxtHeader(3, 32, 16, 1024 + 32 * 16);
        for (int i = 0; i < 256; ++i) {
            // Entry i is {i, i + 1, i + 2, i + 3}, so red gives back the index and alpha shows
            // that the channel order was kept. The bytes wrap for high entries, but the blocks use
            // only 0 to 3.
            file.insert(file.end(), {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), uint8_t(i + 3)});
        }
        for (uint8_t block = 0; block < 4; ++block) {
            // One block is 16 * 8 = 128 indices, filled with its own number.
            file.insert(file.end(), 128, block);
        }
        VXTImage image;
        ASSERT_EQ(image.decode(file.data(), file.size()), VXTImage::VXT_OK);
        const uint8_t* p = image.getPixels();
        for (uint32_t y = 0; y < 16; ++y) {
            for (uint32_t x = 0; x < 32; ++x) {
                // Blocks run left to right, then down, two in a row: at x = 20, y = 9 it is (9 /
                // 8) * 2 + 20 / 16 = 3.
                const uint8_t block = uint8_t((y / 8) * 2 + x / 16);
                EXPECT_EQ(p[(y * 32 + x) * 4], block) << x << "," << y;
                EXPECT_EQ(p[(y * 32 + x) * 4 + 3], block + 3) << x << "," << y;
            }
        }
    }
}

TEST(VXTImage, IndicesAllZeroTakePaletteEntryZero) {
    std::vector<uint8_t> file = vxtHeader(3, 16, 8, 1024 + 128);
    file.insert(file.end(), {9, 8, 7, 6});
    // Fills the other palette entries with 0xEE, so a pixel taken from any of them would differ
    // from entry 0. The next line then clears the 128 indices at the end.
    file.resize(20 + 1024 + 128, 0xEE);
    std::fill(file.end() - 128, file.end(), 0);
    VXTImage image;
    ASSERT_EQ(image.decode(file.data(), file.size()), VXTImage::VXT_OK);
    for (uint32_t i = 0; i < image.getSize(); i += 4) {
        // ASSERT rather than EXPECT stops at the first wrong pixel, where a bad decode would
        // otherwise report up to 128 of them.
        ASSERT_EQ(std::vector<uint8_t>(image.getPixels() + i, image.getPixels() + i + 4),
                  (std::vector<uint8_t>{9, 8, 7, 6}));
    }
}

TEST(VXTImage, RefusesHeadersThatDoNotFitTheirPayload) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        VXTImage::Result result;
    };
    // The number of bytes appended is independent of the payload size in the header, so the two
    // can be made to disagree.
    auto withPayload = [](std::vector<uint8_t> header, size_t size) {
        header.resize(header.size() + size, 1);
        return header;
    };
    // The alignment cases carry the right payload size for their pixels, such as 6 * 16 * 4 = 384,
    // so only the dimension can be the reason for refusal. A 4x8 tile needs 128 bytes: one case
    // declares 127 with 128 present, another declares 128 with 127 present. In the last case 65536
    // * 65536 is 2^32, which wraps to 0 in 32 bits and would match the declared size of 0.
    std::vector<Case> cases{
        {"empty", {}, VXTImage::VXT_BAD_MAGIC},
        {"short header", {'V', 'X', 'T', '.', 2, 0, 0}, VXTImage::VXT_BAD_MAGIC},
        {"wrong magic", withPayload({'V', 'X', 'T', '!', 2, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 128, 0, 0, 0}, 128),
         VXTImage::VXT_BAD_MAGIC},
        {"unknown type", withPayload(vxtHeader(4, 4, 8, 128), 128), VXTImage::VXT_UNKNOWN_TYPE},
        {"width not a multiple of 4", withPayload(vxtHeader(2, 6, 16, 384), 384), VXTImage::VXT_MALFORMED},
        {"height not a multiple of 8", withPayload(vxtHeader(2, 4, 12, 192), 192), VXTImage::VXT_MALFORMED},
        {"palette width not a multiple of 16", withPayload(vxtHeader(3, 8, 8, 1088), 1088), VXTImage::VXT_MALFORMED},
        {"zero size", withPayload(vxtHeader(2, 0, 8, 0), 0), VXTImage::VXT_MALFORMED},
        {"payload size below the pixels", withPayload(vxtHeader(2, 4, 8, 127), 128), VXTImage::VXT_MALFORMED},
        {"palette payload below the indices", withPayload(vxtHeader(3, 16, 8, 1024 + 127), 1024 + 128),
         VXTImage::VXT_MALFORMED},
        {"file shorter than its payload size", withPayload(vxtHeader(2, 4, 8, 128), 127), VXTImage::VXT_MALFORMED},
        {"size product overflows 32 bits", withPayload(vxtHeader(2, 65536, 65536, 0), 16), VXTImage::VXT_MALFORMED},
    };
    for (const Case& c : cases) {
        VXTImage image;
        EXPECT_EQ(image.decode(c.bytes.data(), c.bytes.size()), c.result) << c.what;
        // A refused file leaves no pixels behind, whichever check turned it down.
        EXPECT_EQ(image.getPixels(), nullptr) << c.what;
    }
}

TEST(VXTImage, AcceptsAPayloadLongerThanTheLayoutNeeds) {
    // A 4x8 picture needs 4 * 8 * 4 = 128 bytes. The header declares 200 and the file holds them,
    // so the last 72 are ignored and don't count in getSize().
    std::vector<uint8_t> file = vxtHeader(2, 4, 8, 200);
    file.resize(20 + 200, 7);
    VXTImage image;
    ASSERT_EQ(image.decode(file.data(), file.size()), VXTImage::VXT_OK);
    EXPECT_EQ(image.getSize(), 128u);
}

}  // namespace
}  // namespace VX
