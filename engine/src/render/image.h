#pragma once
// A decoded image: the pixels a texture is made from.
//
// Decoders fill an image from bytes (`decode`, callable from any thread and never fatal) or from a
// packaged file (`load`, which reads the file through the file system and reports errors the way
// the engine does). An image is owned by one thread at a time; the texture that takes it deletes it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VX {

// How an image's pixels are laid out; decides the upload path of the texture.
enum ImageFormat : int32_t {
    IMAGE_FORMAT_OTHER = 0,    // DDS payload of another kind, four bytes per pixel
    IMAGE_FORMAT_RGBX = 1,     // R, G, B, 255
    IMAGE_FORMAT_RGBA = 2,     // R, G, B, A
    IMAGE_FORMAT_PALETTE = 3,  // palettized; no decoder keeps this layout, they expand to RGBA
    IMAGE_FORMAT_DXT1 = 4,
    IMAGE_FORMAT_DXT3 = 5,
    IMAGE_FORMAT_DXT5 = 6,
    IMAGE_FORMAT_L8 = 17,      // one byte per pixel
    IMAGE_FORMAT_A8L8 = 18,    // two bytes per pixel
};

// Largest width or height any decoder accepts: no device takes a bigger texture, and a header
// claiming more must not make us allocate gigabytes.
inline constexpr uint32_t kMaxImageSide = 16384;

// Bytes of level 0 for a compressed format (blocks of 4 x 4 pixels), 0 for other formats.
uint64_t compressedLevelSize(int32_t format, uint32_t width, uint32_t height);

class Image {
public:
    virtual ~Image() = default;

    // Reads and decodes the named file of the package. Returns 0 on success; the other results and
    // the errors each decoder raises are documented with it. A missing file is a fatal error.
    virtual int load(const std::string& name, const std::string& package) = 0;

    // Null when the image holds no pixels (not loaded, or rejected).
    uint8_t* getPixels() { return mPixels.empty() ? nullptr : mPixels.data(); }
    const uint8_t* getPixels() const { return mPixels.empty() ? nullptr : mPixels.data(); }
    uint32_t getWidth() const { return mWidth; }
    uint32_t getHeight() const { return mHeight; }
    uint32_t getSize() const { return static_cast<uint32_t>(mPixels.size()); }
    // Bytes per pixel row; decoders that have no rows answer what their format defines.
    virtual uint32_t getPitch() const = 0;
    int32_t getFormat() const { return mFormat; }

    // Gives up the pixels (the texture's upload is done with them).
    void freePixels() { std::vector<uint8_t>().swap(mPixels); }

protected:
    void clear();

    int32_t mFormat = IMAGE_FORMAT_RGBA;
    std::vector<uint8_t> mPixels;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
};

// Reads a whole packaged file into `bytes`; false on a read error (the bytes read so far stay). A
// file that no package holds is the fatal error "ERROR: file '%s' not found in package '%s'",
// reported as coming from `source`.
bool readPackagedFile(const std::string& name, const std::string& package, std::vector<uint8_t>& bytes,
                      const char* source, int line);

// True when the packaged file starts with `magic`. A file that no package holds is the fatal
// error "ERROR: file '%s' not found in package '%s'", reported as coming from `source`.
bool probePackagedFile(const std::string& name, const std::string& package, const void* magic,
                       size_t magicSize, const char* source, int line);

}  // namespace VX
