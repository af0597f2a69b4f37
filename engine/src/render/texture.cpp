/*
 * Turns image files and decoded images into device textures, and recreates render textures on the
 * device. Loading only decodes: the image and its size are kept in the record until upload()
 * creates the device texture, copies the pixels and drops the image. reset() serves textures that
 * have no image to come from. The device is always fetched through the texture manager, and mReady
 * and the content version tell the rest of the program when a texture can be used or has changed.
 */
#include "render/texture.h"

#include <algorithm>
#include <cstring>

#include "core/log_system.h"
#include "core/raise_error.h"
#include "platform/device/device.h"
#include "render/dds_image.h"
#include "render/png_image.h"
#include "render/texture_manager.h"
#include "render/vxt_image.h"

namespace VX {
namespace {

gfx::Device* device() {
    TextureManager* manager = TextureManager::getSingletonPtr();
    return manager ? manager->getDevice() : nullptr;
}

// The bytes level 0 of an image needs in the device format chosen for it; 0 when the format has no
// upload path.
uint64_t neededBytes(int32_t imageFormat, uint32_t w, uint32_t h) {
    // A 64 x 64 image needs 16384 bytes as RGBA and 4096 as L8. The product is taken in 64 bits:
    // 32768 x 32769 x 4 would wrap to 131072 in 32 bits, and a far too small image would pass the
    // check in upload().
    switch (imageFormat) {
    case IMAGE_FORMAT_OTHER:
    case IMAGE_FORMAT_RGBX:
    case IMAGE_FORMAT_RGBA:
        return uint64_t(w) * h * 4;
    case IMAGE_FORMAT_DXT1:
    case IMAGE_FORMAT_DXT3:
    case IMAGE_FORMAT_DXT5:
        return compressedLevelSize(imageFormat, w, h);
    case IMAGE_FORMAT_L8:
        return uint64_t(w) * h;
    case IMAGE_FORMAT_A8L8:
        return uint64_t(w) * h * 2;
    default:
        return 0;
    }
}

// Source R, G, B, A become the device's B, G, R, A.
void copyRgbaRowsSwapped(uint8_t* dst, uint32_t dstPitch, const uint8_t* src, uint32_t srcPitch, uint32_t w,
                         uint32_t h) {
    // Both sides step by their own pitch, because a locked device row may be longer than w * 4
    // bytes. A pixel stored as 10, 20, 30, 40 is written as 30, 20, 10, 40.
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* s = src + size_t(y) * srcPitch;
        uint8_t* d = dst + size_t(y) * dstPitch;
        for (uint32_t x = 0; x < w; ++x, s += 4, d += 4) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
        }
    }
}

void copyRows(uint8_t* dst, uint32_t dstPitch, const uint8_t* src, uint32_t srcPitch, uint32_t rowBytes,
              uint32_t rows) {
    for (uint32_t y = 0; y < rows; ++y) {
        std::memcpy(dst + size_t(y) * dstPitch, src + size_t(y) * srcPitch, rowBytes);
    }
}

}  // namespace

Texture::Texture() = default;

Texture::~Texture() = default;

// Sets the handle to null without releasing it and drops the reference count to 0, so a record
// that still holds a device texture has to go through releaseHandle() first.
void Texture::clearRecord() {
    mTextureUsage = TU_NORMAL;
    mTextureFormat = TF_A8R8G8B8;
    mRefCount.store(0, std::memory_order_relaxed);
    mReady.store(false, std::memory_order_release);
    mHandle = nullptr;
    mImage.reset();
    mWidth = mHeight = mByteSize = 0;
}

// The file is probed as PNG, then DDS, then VXT, and the first match picks the decoder. The record
// is cleared before probing, so a failed load leaves it empty. No device is needed here.
void Texture::loadFromFile(const std::string& name, const std::string& package) {
    clearRecord();
    std::unique_ptr<Image> image;
    if (PngImage::isPngFile(name, package)) {
        image = std::make_unique<PngImage>();
    } else if (DDSImage::isDdsFile(name, package)) {
        image = std::make_unique<DDSImage>();
    } else if (VXTImage::isVxtFile(name, package)) {
        image = std::make_unique<VXTImage>();
    } else {
        VX_RAISE_ERROR_IN("texture_dx8", "Failed to load image");
    }
    image->load(name, package);
    initFromImage(std::move(image));
}

// Takes ownership of the image. A null image is accepted and leaves a record of size 0 with the
// default usage and format.
void Texture::initFromImage(std::unique_ptr<Image> image) {
    clearRecord();
    mImage = std::move(image);
    if (mImage) {
        mWidth = mImage->getWidth();
        mHeight = mImage->getHeight();
        mByteSize = mImage->getSize();
    }
}

// Returns the byte size of the image it uploaded. 0 does not always mean failure: it is also the
// result when a handle already exists or when the texture is created without an image.
uint32_t Texture::upload() {
    if (mHandle) {
        return 0;
    }
    gfx::Device* dev = device();
    if (!dev) {
        logMessage("ERROR: Texture upload without a device");
        return 0;
    }

    // This format stands only when there is no image; otherwise the switch below replaces it.
    gfx::Format format = getDeviceFormat(mTextureFormat);
    const uint8_t* pixels = nullptr;
    uint32_t srcPitch = 0;
    uint32_t rowBytes = 0;
    if (mImage) {
        const int32_t imageFormat = mImage->getFormat();
        pixels = mImage->getPixels();
        const uint64_t needed = neededBytes(imageFormat, mWidth, mHeight);
        // A rejected image, a layout without an upload path, or fewer bytes than the size needs:
        // never read past the pixels, never show memory nobody wrote.
        if (!pixels || needed == 0 || mImage->getSize() < needed) {
            logMessage("ERROR: Texture image of format %i (%ux%u, %u bytes) cannot be uploaded", imageFormat,
                       mWidth, mHeight, mImage->getSize());
            mImage.reset();
            return 0;
        }
        // For the DXT formats mTextureFormat records TF_A8R8G8B8 while the device texture is
        // compressed. Code that needs the real format has to ask the handle, as copyPixels does.
        switch (imageFormat) {
        case IMAGE_FORMAT_DXT1:
            format = gfx::Format::DXT1;
            mTextureFormat = TF_A8R8G8B8;
            break;
        case IMAGE_FORMAT_DXT3:
            format = gfx::Format::DXT3;
            mTextureFormat = TF_A8R8G8B8;
            break;
        case IMAGE_FORMAT_DXT5:
            format = gfx::Format::DXT5;
            mTextureFormat = TF_A8R8G8B8;
            break;
        case IMAGE_FORMAT_L8:
            format = gfx::Format::L8;
            mTextureFormat = TF_L8;
            break;
        case IMAGE_FORMAT_A8L8:
            format = gfx::Format::A8L8;
            mTextureFormat = TF_A8L8;
            break;
        default:
            format = gfx::Format::A8R8G8B8;
            mTextureFormat = TF_A8R8G8B8;
            break;
        }
        // Every decoder packs its rows.
        srcPitch = gfx::rowPitch(format, mWidth);
        rowBytes = srcPitch;
    }

    gfx::Texture* handle = nullptr;
    const int32_t created = dev->createTexture(mWidth, mHeight, 1, 0, format, gfx::Pool::Managed, &handle);
    if (gfx::failed(created) || !handle) {
        logMessage("ERROR: Failed to create texture %ux%u (result %i)", mWidth, mHeight, created);
        mImage.reset();
        return 0;
    }
    mHandle = handle;

    if (pixels) {
        gfx::LockedRect locked;
        if (gfx::failed(mHandle->lockRect(0, &locked, gfx::LockFlag::Discard)) || !locked.bits) {
            VX_RAISE_ERROR_IN("texture_dx8", "Failed to lock dx8 teture");
        }
        auto* dst = static_cast<uint8_t*>(locked.bits);
        // In the block formats one row covers four pixel lines, so a DXT texture 64 pixels high is
        // copied in 16 rows.
        const uint32_t rows = gfx::rowCount(format, mHeight);
        if (format == gfx::Format::A8R8G8B8) {
            copyRgbaRowsSwapped(dst, uint32_t(locked.pitch), pixels, srcPitch, mWidth, mHeight);
        } else {
            copyRows(dst, uint32_t(locked.pitch), pixels, srcPitch, rowBytes, rows);
        }
        mHandle->unlockRect(0);
    }

    // The size is read before the image is freed. mReady is stored with release order after the
    // pixels are written, so a thread that reads it as true with acquire order also sees the
    // handle and the finished copy.
    const uint32_t size = mImage ? mImage->getSize() : 0;
    mReady.store(true, std::memory_order_release);
    contentChanged();
    mImage.reset();
    return size;
}

// Overwrites the top left part of an uploaded texture and returns 0, or 1 when nothing was
// written. The texture keeps its size, and texels outside the copied area are not touched.
int Texture::copyPixels(const uint8_t* pixels, int32_t layout, uint32_t w, uint32_t h) {
    if (!mHandle || !pixels) {
        return 1;
    }
    const gfx::Format format = mHandle->getLevelDesc(0).format;
    // Any layout other than the two named here counts as four bytes per pixel in R, G, B, A order.
    const uint32_t srcBpp = layout == PL_TWO_BYTES ? 2 : layout == PL_ONE_BYTE ? 1 : 4;
    // A layout of another width than the texture's texels would write past its rows.
    if (gfx::isCompressed(format) || gfx::bytesPerPixel(format) != srcBpp) {
        return 1;
    }
    gfx::LockedRect locked;
    if (gfx::failed(mHandle->lockRect(0, &locked, 0)) || !locked.bits) {
        return 1;
    }
    // A 300 x 100 source on a 256 x 256 texture copies 256 x 100 pixels, while each four-byte
    // source row still advances by 1200 bytes.
    const uint32_t cw = std::min(w, mWidth);
    const uint32_t ch = std::min(h, mHeight);
    auto* dst = static_cast<uint8_t*>(locked.bits);
    // Source rows are w pixels long even when only part of each fits the texture.
    if (srcBpp == 4) {
        copyRgbaRowsSwapped(dst, uint32_t(locked.pitch), pixels, w * 4, cw, ch);
    } else {
        copyRows(dst, uint32_t(locked.pitch), pixels, w * srcBpp, cw * srcBpp, ch);
    }
    mHandle->unlockRect(0);
    contentChanged();
    return 0;
}

// The counter is shared by all textures, so two textures never get the same version, and a cached
// version also differs when another texture takes the old one's place. fetch_add returns the old
// value, so the first version is 1.
void Texture::contentChanged() {
    static std::atomic<uint64_t> counter{0};
    mContentVersion.store(counter.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_release);
}

// Can be called repeatedly, since the handle is null after the first call. Size, usage and format
// survive, and reset() relies on that to build the texture again.
void Texture::releaseHandle() {
    contentChanged();
    if (mHandle) {
        mHandle->release();
        mHandle = nullptr;
    }
    mReady.store(false, std::memory_order_release);
}

void Texture::destroy() {
    logMessage("Texture::destroy() mTextureUsage %i mTextureFormat %i mHandle %p", mTextureUsage, mTextureFormat,
               static_cast<void*>(mHandle));
    mImage.reset();
    releaseHandle();
}

// Recreates a render texture from its record. Textures of normal usage return at once and keep
// their handle.
void Texture::reset() {
    if (mTextureUsage == TU_NORMAL) {
        return;
    }
    logMessage("Texture::reset() mTextureUsage %i mTextureFormat %i mHandle %p", mTextureUsage, mTextureFormat,
               static_cast<void*>(mHandle));
    destroy();
    mReady.store(true, std::memory_order_release);
    contentChanged();
    gfx::Device* dev = device();
    // If either side is 0, both are taken from the smaller of the virtual size and the viewport:
    // 1024 x 768 against 1280 x 720 gives 1024 x 720. The result stays in the record, so later
    // resets reuse it.
    if (mWidth == 0 || mHeight == 0) {
        gfx::Viewport viewport;
        if (dev) {
            dev->getViewport(&viewport);
        }
        const TextureManager* manager = TextureManager::getSingletonPtr();
        mWidth = std::min(manager ? manager->getVirtualWidth() : 0u, viewport.width);
        mHeight = std::min(manager ? manager->getVirtualHeight() : 0u, viewport.height);
    }
    mByteSize = mWidth * mHeight * 4;
    // Other usages raise an error here, after destroy() has already released the old handle.
    if (mTextureUsage != TU_RENDER_TEXTURE) {
        VX_RAISE_ERROR_IN("texture_dx8", "ERROR: There is no implementation for creating texture with specified usage type");
    }
    logMessage("Create texture TU_RENDER_TEXTURE size (%i, %i)", int(mWidth), int(mHeight));
    if (dev) {
        const int32_t created = dev->createTexture(mWidth, mHeight, 1, gfx::Usage::RenderTarget,
                                                   getDeviceFormat(mTextureFormat), gfx::Pool::Default, &mHandle);
        if (gfx::failed(created)) {
            mHandle = nullptr;
        }
    }
    if (!mHandle) {
        // Nothing to draw from: drawing a missing render texture would bind no texture at all.
        mReady.store(false, std::memory_order_release);
    }
    logMessage("mHandle %p", static_cast<void*>(mHandle));
}

// Maps a TF_ code to the device format and raises an error for an unknown one. TF_BACK_BUFFER
// needs a live device, because the format is read from the back buffer itself.
gfx::Format Texture::getDeviceFormat(int32_t formatCode) {
    switch (formatCode) {
    case TF_BACK_BUFFER: {
        gfx::Device* dev = device();
        gfx::Surface* backBuffer = nullptr;
        if (!dev || gfx::failed(dev->getBackBuffer(0, &backBuffer)) || !backBuffer) {
            VX_RAISE_ERROR_IN("texture_dx8", "Failed to get back buffer");
        }
        // The format is read before the surface is released; getBackBuffer handed out a reference
        // that has to be given back.
        const gfx::Format format = backBuffer->getDesc().format;
        backBuffer->release();
        return format;
    }
    case TF_A8R8G8B8:
        return gfx::Format::A8R8G8B8;
    case TF_X8R8G8B8:
        return gfx::Format::X8R8G8B8;
    case TF_A8L8:
        return gfx::Format::A8L8;
    case TF_L8:
        return gfx::Format::L8;
    default:
        VX_RAISE_ERROR_IN("texture_dx8", "Unknow texture format");
    }
}

}  // namespace VX
