#pragma once
// DDS images. Block-compressed payloads stay as stored (all mip levels); the texture uploads level
// 0 as a compressed texture.
//
// Formats: DXT1, DXT3 and DXT5 by FourCC; an 8-bit palette (pixel-format flags exactly 0x20) is
// expanded to RGBA through the 256-entry palette that follows the header; anything else keeps the
// OTHER format and is taken as four bytes per pixel.

#include "render/image.h"

#include <array>

namespace VX {

class DDSImage : public Image {
public:
    static constexpr size_t kHeaderSize = 124;

    enum Result { DDS_OK = 0, DDS_BAD_MAGIC = 1, DDS_MALFORMED = 2 };

    // A missing file is fatal (source `dds_image`). Returns a Result; a malformed file is logged
    // and leaves no pixels.
    int load(const std::string& name, const std::string& package) override;

    // Decodes DDS bytes. A payload shorter than level 0 of its format needs, a size of 0 or above
    // `maxSide`, or a header cut short is DDS_MALFORMED, with a reason in `error`.
    Result decode(const uint8_t* data, size_t size, std::string* error = nullptr,
                  uint32_t maxSide = kMaxImageSide);

    // DDS payloads have no rows the upload could use.
    uint32_t getPitch() const override { return 0; }
    const std::array<uint8_t, kHeaderSize>& getHeader() const { return mHeader; }

    static bool isDdsFile(const std::string& name, const std::string& package);

private:
    std::array<uint8_t, kHeaderSize> mHeader{};
};

}  // namespace VX
