#pragma once
// One device texture together with the decoded image it is made from.
//
// Textures are owned by the TextureManager; users hold counted references (see
// TextureManager::getTexture and Texture::addRef). Decoding (loadFromFile, initFromImage) runs on
// whatever thread asks; everything that touches the device (upload, copyPixels, reset, destroy,
// getDeviceFormat) runs on the main thread only, inside the manager's end-of-frame pass or the
// render system's reset.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/device/device_types.h"

namespace VX {

namespace gfx {
class Texture;
}
class Image;

enum TextureUsage : int32_t { TU_NORMAL = 0, TU_RENDER_TEXTURE = 1 };

// A texture's own format codes (not the image format codes).
enum TextureFormat : int32_t {
    TF_BACK_BUFFER = 0,
    TF_A8R8G8B8 = 1,
    TF_X8R8G8B8 = 2,
    TF_A8L8 = 3,
    TF_L8 = 4,
};

// Pixel layouts of Texture::copyPixels (video frames).
enum PixelLayout : int32_t { PL_TWO_BYTES = 17, PL_ONE_BYTE = 18, PL_RGBA = 0 };

class Texture {
public:
    Texture();
    // Frees the image. The device texture must have been released already (destroy), because the
    // destructor may run on any thread.
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes the named file: PNG, DDS or VXT, chosen by their first bytes. A file no package holds
    // is fatal "ERROR: file '%s' not found in package '%s'"; a file of no known kind is fatal
    // "Failed to load image". A file that does not decode leaves a texture that never gets ready.
    void loadFromFile(const std::string& name, const std::string& package);
    // Takes ownership of an already decoded image.
    void initFromImage(std::unique_ptr<Image> image);

    // Main thread. Creates the device texture and fills it from the image, then drops the image.
    // Returns the image's byte size (0 without image). When the device texture cannot be made or
    // the image's pixels do not fit its size, the texture stays not ready and 0 is returned.
    uint32_t upload();
    // Main thread. Copies min(w, width) x min(h, height) pixels of rows packed at w pixels into the device
    // texture: PL_TWO_BYTES into an A8L8 texture, PL_ONE_BYTE into an L8 texture, any other layout
    // as R, G, B, A into a 32-bit texture. 1 without device texture, when the lock fails, or when
    // the layout does not match the texture's format; else 0.
    int copyPixels(const uint8_t* pixels, int32_t layout, uint32_t w, uint32_t h);
    // Main thread. Recreates the device texture of a render texture (usage TU_RENDER_TEXTURE); a
    // normal texture is left alone. A size of 0 becomes the smaller of the virtual screen and the
    // viewport. Any other usage is fatal.
    void reset();
    // Main thread. Frees the image and releases the device texture.
    void destroy();
    // Main thread. The device format of a texture format code; unknown codes are fatal
    // "Unknow texture format", a back buffer that cannot be read fatal "Failed to get back buffer".
    static gfx::Format getDeviceFormat(int32_t formatCode);

    // A further reference to a texture the caller already holds a reference to (copies of render
    // data); any thread. Give it back with TextureManager::releaseTexture.
    void addRef() { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    int32_t getRefCount() const { return mRefCount.load(std::memory_order_relaxed); }

    gfx::Texture* getHandle() const { return mHandle; }
    uint32_t getWidth() const { return mWidth; }
    uint32_t getHeight() const { return mHeight; }
    uint32_t getByteSize() const { return mByteSize; }
    // The device texture exists and holds its pixels: only then is it drawn.
    bool isReady() const { return mReady.load(std::memory_order_acquire); }
    // Changes whenever the texels may have changed (upload, copy, release), never back to an
    // earlier value, even in another texture: a kept picture that drew it is stale once it differs.
    uint64_t getContentVersion() const { return mContentVersion.load(std::memory_order_acquire); }
    int32_t getUsage() const { return mTextureUsage; }
    int32_t getFormat() const { return mTextureFormat; }
    const Image* getImage() const { return mImage.get(); }

private:
    friend class TextureManager;

    void clearRecord();
    void releaseHandle();
    // Only the manager drops a reference, under its map lock; returns the count left.
    int32_t dropRef() { return mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }

    gfx::Texture* mHandle = nullptr;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    uint32_t mByteSize = 0;
    std::atomic<int32_t> mRefCount{0};
    std::unique_ptr<Image> mImage;
    std::atomic<bool> mReady{false};
    std::atomic<uint64_t> mContentVersion{0};
    void contentChanged();
    int32_t mTextureUsage = TU_NORMAL;
    int32_t mTextureFormat = TF_A8R8G8B8;
};

}  // namespace VX
