// PNG decoding of arbitrary bytes: no crash, no read or write outside the buffers.
#include "render/png_image.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VX::PngImage image;
    if (image.decode(data, size, nullptr, 256)) {
        if (image.getSize() != size_t(image.getHeight()) * image.getPitch() ||
            image.getPitch() != image.getWidth() * 4) {
            std::abort();
        }
        image.padToPowerOfTwo();
    }
    return 0;
}
