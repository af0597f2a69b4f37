// DDS decoding of arbitrary bytes: a kept payload always covers level 0 of its format.
#include "render/dds_image.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VX::DDSImage image;
    if (image.decode(data, size, nullptr, 256) == VX::DDSImage::DDS_OK) {
        const uint64_t pixels = uint64_t(image.getWidth()) * image.getHeight();
        const uint64_t needed = image.getFormat() <= VX::IMAGE_FORMAT_RGBA
                                    ? pixels * 4
                                    : VX::compressedLevelSize(image.getFormat(), image.getWidth(), image.getHeight());
        if (image.getSize() < needed) {
            std::abort();
        }
    }
    return 0;
}
