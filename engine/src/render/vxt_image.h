#pragma once
// VXT images, the engine's own format (little-endian):
//   0 "VXT."  4 type (2 tiled 32-bit, 3 palettized)  8 width  12 height  16 payload size  20 payload
// Type 2 stores tiles of 4 x 8 RGBA pixels, type 3 a 256-entry RGBA palette and then blocks of
// 16 x 8 indices; tiles and blocks run left to right, then top to bottom, each row by row.
// Both decode to RGBA.

#include "render/image.h"

namespace VX {

class VXTImage : public Image {
public:
    static constexpr size_t kHeaderSize = 20;

    enum Result { VXT_OK = 0, VXT_BAD_MAGIC = 1, VXT_MALFORMED = 2, VXT_UNKNOWN_TYPE = 3 };

    // A missing file and an unknown type are fatal (source `vxt_image`). A wrong magic or a header
    // that does not fit the payload logs "Failed to load VXT image %s" and returns 1; no pixels.
    int load(const std::string& name, const std::string& package) override;

    // Decodes VXT bytes. The width must be a multiple of 4 (type 2) or 16 (type 3), the height a
    // multiple of 8, both at most `maxSide`, and the payload size must cover what the layout reads
    // and lie within the data; otherwise VXT_MALFORMED with a reason in `error`.
    Result decode(const uint8_t* data, size_t size, std::string* error = nullptr,
                  uint32_t maxSide = kMaxImageSide);

    // The width, as rows are not kept in their stored order.
    uint32_t getPitch() const override { return mWidth; }

    static bool isVxtFile(const std::string& name, const std::string& package);
};

}  // namespace VX
