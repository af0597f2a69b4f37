/*
 * Holds the pixel side of video playback: sizing a plane, filling it from a decoded YUV frame and
 * tearing it down. A frame takes one of two routes, either copied into a luma and a chroma plane
 * or converted on the CPU into one RGBA plane. Both mark the plane with newData once the pixels
 * are written. The copy routines do no bounds checks, so the planes must be allocated, and the
 * frame checked against their size, beforehand.
 */
#include "video/video_plane.h"

#include "render/sprite_manager.h"
#include "render/texture.h"
#include "render/texture_manager.h"

#include <algorithm>
#include <cstring>

namespace VX {

void VideoPlane::allocate(VideoPlaneKind planeKind, std::uint32_t frameWidth, std::uint32_t frameHeight)
{
    kind = planeKind;
    // For a 640 by 480 frame, luma takes 307200 bytes, chroma 320 x 240 x 2 = 153600 and RGBA
    // 1228800.
    bytesPerPixel = planeKind == VideoPlaneKind::Rgba ? 4 : planeKind == VideoPlaneKind::Luma ? 1 : 2;
    width = planeKind == VideoPlaneKind::Chroma ? frameWidth / 2 : frameWidth;
    height = planeKind == VideoPlaneKind::Chroma ? frameHeight / 2 : frameHeight;
    size = width * height * bytesPerPixel;
    buffer = std::make_unique<std::uint8_t[]>(size);
    newData = false;
}

std::int32_t VideoPlane::textureFormat() const
{
    return kind == VideoPlaneKind::Luma ? TF_L8 : kind == VideoPlaneKind::Chroma ? TF_A8L8 : TF_A8R8G8B8;
}

std::int32_t VideoPlane::copyLayout() const
{
    return kind == VideoPlaneKind::Luma ? PL_ONE_BYTE : kind == VideoPlaneKind::Chroma ? PL_TWO_BYTES : PL_RGBA;
}

std::uint32_t nextPowerOfTwo(std::uint32_t value)
{
    // 640 gives 1024, while 1024 stays 1024.
    std::uint32_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

void VideoPlane::free()
{
    SpriteManager<Sprite>* spriteManager = SpriteManager<Sprite>::getSingletonPtr();
    // Sprites go before the textures they show. Pointers are nulled even when a manager is already
    // gone, so a second call finds nothing to destroy.
    for (Sprite*& sprite : sprites) {
        if (sprite && spriteManager)
            spriteManager->destroySprite(sprite);
        sprite = nullptr;
    }
    TextureManager* manager = TextureManager::getSingletonPtr();
    for (Texture*& texture : textures) {
        // The manager deletes it on the main thread at the end of the frame.
        if (texture && manager)
            manager->destroyTexture(texture);
        texture = nullptr;
    }
    current = 0;
    buffer.reset();
    size = 0;
    newData = false;
    ready = false;
}

bool frameFitsPlanes(const YuvFrame& frame, std::uint32_t width, std::uint32_t height)
{
    // A stride may exceed the width because of row padding, but a smaller or negative one is
    // refused.
    return frame.y && frame.u && frame.v && std::uint32_t(frame.yWidth) == width &&
           std::uint32_t(frame.yHeight) == height && std::uint32_t(frame.uvWidth) == width / 2 &&
           std::uint32_t(frame.uvHeight) == height / 2 && frame.yStride >= frame.yWidth &&
           frame.uvStride >= frame.uvWidth;
}

void copyYuvPlanes(const YuvFrame& frame, VideoPlane& luma, VideoPlane& chroma)
{
    // Goes row by row because the source rows may be padded while the plane's rows are packed
    // tightly.
    for (std::uint32_t row = 0; row < luma.height; ++row)
        std::memcpy(luma.buffer.get() + row * luma.width, frame.y + std::ptrdiff_t(row) * frame.yStride, luma.width);
    std::uint8_t* out = chroma.buffer.get();
    for (std::uint32_t r = 0; r < chroma.height; ++r) {
        const std::uint8_t* u = frame.u + std::ptrdiff_t(r) * frame.uvStride;
        const std::uint8_t* v = frame.v + std::ptrdiff_t(r) * frame.uvStride;
        // Writes U0 V0 U1 V1 and so on, two bytes per texel.
        for (std::uint32_t c = 0; c < chroma.width; ++c) {
            *out++ = u[c];
            *out++ = v[c];
        }
    }
    luma.newData = true;
    chroma.newData = true;
}

namespace {

struct ConversionTables
{
    // Colour offsets for each chroma byte, in 128ths: 175 stands for about 1.37. Byte 128 is
    // neutral and gives 0; for v175, byte 0 gives -175 and byte 255 gives 173.
    std::int16_t v175[256], u44[256], v91[256], u226[256];
    ConversionTables()
    {
        for (int i = 0; i < 256; ++i) {
            // Arithmetic shift: floor division by 128, also for negative products.
            v175[i] = std::int16_t((175 * (i - 128)) >> 7);
            u44[i] = std::int16_t((44 * (i - 128)) >> 7);
            v91[i] = std::int16_t((91 * (i - 128)) >> 7);
            u226[i] = std::int16_t((226 * (i - 128)) >> 7);
        }
    }
};

const ConversionTables& tables()
{
    // Built on the first call; the language makes that initialisation thread-safe.
    static const ConversionTables instance;
    return instance;
}

std::uint8_t clampByte(int value) { return std::uint8_t(std::clamp(value, 0, 255)); }

} // namespace

void convertYuvToRgba(const YuvFrame& frame, VideoPlane& rgba)
{
    const ConversionTables& t = tables();
    for (std::uint32_t row = 0; row < rgba.height; ++row) {
        const std::uint8_t* y = frame.y + std::ptrdiff_t(row) * frame.yStride;
        // Halving row and column lets each chroma sample serve a 2 by 2 block of pixels.
        const std::uint8_t* u = frame.u + std::ptrdiff_t(row / 2) * frame.uvStride;
        const std::uint8_t* v = frame.v + std::ptrdiff_t(row / 2) * frame.uvStride;
        std::uint8_t* out = rgba.buffer.get() + std::size_t(4) * row * rgba.width;
        for (std::uint32_t col = 0; col < rgba.width; ++col) {
            // Sums can leave the byte range, hence the clamp: luma 200 with cu 128 and cv 255
            // gives red 373, stored as 255, green 200 - 0 - 90 = 110 and blue 200.
            const int luma = y[col];
            const int cu = u[col / 2];
            const int cv = v[col / 2];
            *out++ = clampByte(luma + t.v175[cv]);
            *out++ = clampByte(luma - t.u44[cu] - t.v91[cv]);
            *out++ = clampByte(luma + t.u226[cu]);
            *out++ = 255;
        }
    }
    rgba.newData = true;
}

} // namespace VX
