#include "render/image.h"

namespace VX {

uint64_t compressedLevelSize(int32_t format, uint32_t width, uint32_t height) {
    const uint64_t blocks = ((uint64_t(width) + 3) / 4) * ((uint64_t(height) + 3) / 4);
    switch (format) {
    case IMAGE_FORMAT_DXT1:
        return blocks * 8;
    case IMAGE_FORMAT_DXT3:
    case IMAGE_FORMAT_DXT5:
        return blocks * 16;
    default:
        return 0;
    }
}

void Image::clear() {
    std::vector<uint8_t>().swap(mPixels);
    mWidth = 0;
    mHeight = 0;
}

}  // namespace VX
