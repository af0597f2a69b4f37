// VXT decoding of arbitrary bytes: headers that lie about sizes never reach outside the buffers.
#include "render/vxt_image.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VX::VXTImage image;
    if (image.decode(data, size, nullptr, 256) == VX::VXTImage::VXT_OK &&
        image.getSize() != uint64_t(image.getWidth()) * image.getHeight() * 4) {
        std::abort();
    }
    return 0;
}
