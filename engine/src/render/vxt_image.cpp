#include "render/vxt_image.h"

#include <cstring>

#include "core/log_system.h"
#include "core/raise_error.h"
#include "core/string_utils.h"

namespace VX {
namespace {

constexpr uint8_t kMagic[4] = {'V', 'X', 'T', '.'};
constexpr uint32_t kTypeTiled = 2;
constexpr uint32_t kTypePalettized = 3;
constexpr size_t kPaletteBytes = 256 * 4;

uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Tiles of 4 x 8 pixels, 32 per tile row by row.
void untile(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) {
    const uint32_t tilesPerRow = width / 4;
    const uint32_t tiles = tilesPerRow * (height / 8);
    for (uint32_t t = 0; t < tiles; ++t) {
        const uint32_t x0 = 4 * (t % tilesPerRow);
        const uint32_t y0 = 8 * (t / tilesPerRow);
        for (uint32_t i = 0; i < 32; ++i, src += 4) {
            const size_t at = (size_t(y0 + i / 4) * width + x0 + i % 4) * 4;
            std::memcpy(dst + at, src, 4);
        }
    }
}

// Blocks of 16 x 8 indices, 128 per block row by row, into the palette that precedes them.
void unblock(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) {
    const uint8_t* palette = src;
    src += kPaletteBytes;
    const uint32_t blocksPerRow = width / 16;
    const uint32_t blocks = blocksPerRow * (height / 8);
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint32_t x0 = 16 * (b % blocksPerRow);
        const uint32_t y0 = 8 * (b / blocksPerRow);
        for (uint32_t i = 0; i < 128; ++i, ++src) {
            const size_t at = (size_t(y0 + i / 16) * width + x0 + i % 16) * 4;
            std::memcpy(dst + at, palette + size_t(*src) * 4, 4);
        }
    }
}

}  // namespace

bool VXTImage::isVxtFile(const std::string& name, const std::string& package) {
    return probePackagedFile(name, package, kMagic, sizeof(kMagic), "vxt_image", __LINE__);
}

int VXTImage::load(const std::string& name, const std::string& package) {
    std::vector<uint8_t> bytes;
    readPackagedFile(name, package, bytes, "vxt_image", __LINE__);
    // The file is read whole onto the heap: the engine's block allocator has no lock and only
    // 512 KB, while several loading threads decode at once and images run to megabytes.
    const Result result = decode(bytes.data(), bytes.size());
    if (result == VXT_UNKNOWN_TYPE) {
        raiseMissing("vxt_image", __LINE__, formatString("%s: unknown VXT image type", name.c_str()));
    }
    if (result != VXT_OK) {
        logMessage("Failed to load VXT image %s", name.c_str());
        return 1;
    }
    return 0;
}

VXTImage::Result VXTImage::decode(const uint8_t* data, size_t size, std::string* error, uint32_t maxSide) {
    clear();
    auto fail = [&](Result result, const char* why) {
        clear();
        if (error) {
            *error = why;
        }
        return result;
    };
    if (size < kHeaderSize || std::memcmp(data, kMagic, sizeof(kMagic)) != 0) {
        return fail(VXT_BAD_MAGIC, "not a VXT file");
    }
    const uint32_t type = readLe32(data + 4);
    const uint32_t width = readLe32(data + 8);
    const uint32_t height = readLe32(data + 12);
    const uint32_t payloadSize = readLe32(data + 16);
    if (type != kTypeTiled && type != kTypePalettized) {
        return fail(VXT_UNKNOWN_TYPE, "unknown VXT type");
    }
    // The tile arithmetic writes outside the pixels for any other size, and reads past the
    // payload when it is shorter than the layout.
    const uint32_t columnStep = type == kTypeTiled ? 4 : 16;
    if (width == 0 || height == 0 || width > maxSide || height > maxSide || width % columnStep != 0 ||
        height % 8 != 0) {
        return fail(VXT_MALFORMED, "bad image size");
    }
    const uint64_t pixelCount = uint64_t(width) * height;
    const uint64_t needed = type == kTypeTiled ? pixelCount * 4 : kPaletteBytes + pixelCount;
    if (payloadSize < needed) {
        return fail(VXT_MALFORMED, "payload smaller than the image");
    }
    if (payloadSize > size - kHeaderSize) {
        return fail(VXT_MALFORMED, "payload runs past the end of the file");
    }

    mPixels.resize(pixelCount * 4);
    if (type == kTypeTiled) {
        untile(data + kHeaderSize, mPixels.data(), width, height);
    } else {
        unblock(data + kHeaderSize, mPixels.data(), width, height);
    }
    mWidth = width;
    mHeight = height;
    mFormat = IMAGE_FORMAT_RGBA;
    return VXT_OK;
}

}  // namespace VX
