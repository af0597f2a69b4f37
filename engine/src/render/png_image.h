#pragma once
// PNG images through libpng.
//
// Every PNG decodes to four bytes per pixel: colour type 2 (RGB) to R, G, B, 255 (format RGBX);
// every other colour type, palette and grey included, to R, G, B, A (format RGBA), with palette
// and grey transparency (tRNS) turned into alpha. 16-bit samples keep their high byte; samples of
// fewer than 8 bits are expanded.

#include "render/image.h"

namespace VX {

class PngImage : public Image {
public:
    // Fatal errors (source `png_image`): a missing file; a file that is not a PNG or that libpng
    // cannot decode (empty description). Returns 0.
    int load(const std::string& name, const std::string& package) override;

    // Decodes PNG bytes. False, with a reason in `error`, for anything libpng rejects and for
    // images wider or taller than `maxSide`; the image then holds no pixels.
    bool decode(const uint8_t* data, size_t size, std::string* error = nullptr,
                uint32_t maxSide = kMaxImageSide);

    uint32_t getPitch() const override { return mPitch; }
    // Size stored in the file; padding changes the image's size but not these.
    uint32_t getFileWidth() const { return mFileWidth; }
    uint32_t getFileHeight() const { return mFileHeight; }

    // Grows an RGBA image to the next powers of two, the pixels at the top left and the new area
    // transparent black. Returns 0 when padded, 1 when it does not apply (no pixels, or a format
    // other than RGBA).
    int padToPowerOfTwo();

    static bool isPngFile(const std::string& name, const std::string& package);
    static bool hasPngSignature(const uint8_t* data, size_t size);

private:
    uint32_t mPitch = 0;
    uint32_t mFileWidth = 0;
    uint32_t mFileHeight = 0;
};

}  // namespace VX
