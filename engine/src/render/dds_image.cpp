/*
 * Turns DDS bytes into the pixels a texture is made from. load reads the packaged file and hands
 * it to decode, which checks the magic, the header length, the image size and the payload length
 * in that order before it fills mPixels. Width, height and format are set last, once nothing can
 * fail any more.
 */
#include "render/dds_image.h"

#include <cstring>

#include "core/log_system.h"

namespace VX {
namespace {

constexpr uint8_t kMagic[4] = {'D', 'D', 'S', ' '};
constexpr uint32_t kPaletteIndexed8 = 0x20;
constexpr size_t kPaletteBytes = 256 * 4;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 00 01 00 00
// gives 256.
uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

bool DDSImage::isDdsFile(const std::string& name, const std::string& package) {
    return probePackagedFile(name, package, kMagic, sizeof(kMagic), "dds_image", __LINE__);
}

int DDSImage::load(const std::string& name, const std::string& package) {
    std::vector<uint8_t> bytes;
    readPackagedFile(name, package, bytes, "dds_image", __LINE__);
    std::string error;
    const Result result = decode(bytes.data(), bytes.size(), &error);
    // Only a malformed file is logged; a wrong magic is reported through the return value alone.
    if (result == DDS_MALFORMED) {
        logMessage("ERROR: Failed to load DDS image %s: %s", name.c_str(), error.c_str());
    }
    return result;
}

DDSImage::Result DDSImage::decode(const uint8_t* data, size_t size, std::string* error, uint32_t maxSide) {
    clear();
    mHeader.fill(0);
    // Drops the pixels and size on each failure. The header is not part of clear(), so bytes
    // already copied into mHeader stay readable afterwards.
    auto fail = [&](Result result, const char* why) {
        clear();
        if (error) {
            *error = why;
        }
        return result;
    };
    if (size < sizeof(kMagic) || std::memcmp(data, kMagic, sizeof(kMagic)) != 0) {
        return fail(DDS_BAD_MAGIC, "not a DDS file");
    }
    if (size < sizeof(kMagic) + kHeaderSize) {
        return fail(DDS_MALFORMED, "header cut short");
    }
    std::memcpy(mHeader.data(), data + sizeof(kMagic), kHeaderSize);
    // Offsets count from the end of the magic: 8 here is byte 12 of the file.
    const uint32_t height = readLe32(&mHeader[8]);
    const uint32_t width = readLe32(&mHeader[12]);
    const uint32_t pixelFlags = readLe32(&mHeader[76]);
    const uint8_t* fourCC = &mHeader[80];
    // Must come before the pixel count is used as a size: with both sides at most 16384 it stays
    // within 268435456.
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) {
        return fail(DDS_MALFORMED, "bad image size");
    }

    int32_t format = IMAGE_FORMAT_OTHER;
    if (pixelFlags == kPaletteIndexed8) {
        format = IMAGE_FORMAT_PALETTE;
    } else if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        format = IMAGE_FORMAT_DXT1;
    } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        format = IMAGE_FORMAT_DXT3;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        format = IMAGE_FORMAT_DXT5;
    }

    const uint8_t* payload = data + sizeof(kMagic) + kHeaderSize;
    const size_t payloadSize = size - sizeof(kMagic) - kHeaderSize;
    const uint64_t pixelCount = uint64_t(width) * height;

    if (format == IMAGE_FORMAT_PALETTE) {
        // Expanded here: the device has no palettized textures, and an unexpanded palette image
        // would be drawn from memory nobody wrote.
        if (payloadSize < kPaletteBytes + pixelCount) {
            return fail(DDS_MALFORMED, "palette image cut short");
        }
        const uint8_t* palette = payload;
        const uint8_t* indices = payload + kPaletteBytes;
        mPixels.resize(pixelCount * 4);
        for (uint64_t i = 0; i < pixelCount; ++i) {
            // An index is one byte, so the entry ends at byte 1023 of the palette at the latest.
            // Index 5 copies bytes 20 to 23.
            std::memcpy(&mPixels[i * 4], palette + size_t(indices[i]) * 4, 4);
        }
        format = IMAGE_FORMAT_RGBA;
    } else {
        // A 5 x 5 DXT1 image needs 2 x 2 blocks of 8 bytes, 32 in all; the OTHER format would need
        // 100.
        const uint64_t needed = format == IMAGE_FORMAT_OTHER ? pixelCount * 4
                                                             : compressedLevelSize(format, width, height);
        if (payloadSize < needed) {
            return fail(DDS_MALFORMED, "payload shorter than its first level");
        }
        mPixels.assign(payload, payload + payloadSize);
    }
    mWidth = width;
    mHeight = height;
    mFormat = format;
    return DDS_OK;
}

}  // namespace VX
