#pragma once
// The texture manager: shares textures by package and name, counts their users, decodes them on
// whatever thread asks, and creates, fills and deletes device textures only on the main thread at
// the end of each frame (processPendingUploads). It also makes the render textures of the render
// system and render targets, and the empty textures the video player fills.
//
// References: getTexture and createTextureFromImage hand out the texture with one reference taken
// for the caller, inside the look-up, so that no other thread can release it to zero in between.
// A holder that shares its texture (a copied render data) adds its own with Texture::addRef; every
// reference goes back through releaseTexture. The last release moves the texture to the free
// list; its device texture stays valid until the next end-of-frame pass deletes it. Render and
// empty textures are not counted: their owners remove them with destroyTexture.
//
// Locks: map lock, then pending or free lock, never the other way round. The device operations
// (processPendingUploads, deleteFreedTextures, createRenderTexture, destroyDeviceTextures,
// restoreDeviceTextures, setDevice) run on the main thread; the rest on any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/mutex.h"
#include "core/singleton.h"
#include "render/texture.h"

namespace VX {

namespace gfx {
class Device;
}

class TextureManager : public Singleton<TextureManager> {
public:
    TextureManager();
    // Main thread, after every job has ended: prints "total textures %li \n" per package and
    // destroys every texture, also those waiting on the free list.
    ~TextureManager() override;

    // The device textures are created on, and the virtual screen size that render textures of size
    // 0 fit into. Clearing the device (null) first releases every device texture still held, as
    // none may outlive its device.
    void setDevice(gfx::Device* device, uint32_t virtualWidth, uint32_t virtualHeight);
    gfx::Device* getDevice() const { return mDevice; }
    uint32_t getVirtualWidth() const { return mVirtualWidth; }
    uint32_t getVirtualHeight() const { return mVirtualHeight; }

    // The stored texture or null; takes no reference, so use it only while holding one.
    Texture* findTexture(const std::string& name, const std::string& package);
    // The shared texture, decoded on first use on the calling thread and queued for upload; never
    // null. One reference is taken for the caller. Decoding errors are fatal (see Texture).
    Texture* getTexture(const std::string& name, const std::string& package);
    // Like getTexture with an already decoded image. When the name is stored already, that texture
    // is returned and the image is deleted unused.
    Texture* createTextureFromImage(std::unique_ptr<Image> image, const std::string& name,
                                    const std::string& package);
    // Gives back one reference; at zero the texture leaves the map and its upload queue and waits
    // on the free list. A texture the manager does not hold (or null) is ignored.
    void releaseTexture(Texture* texture);
    // Removes the texture as if its last reference went, whatever its count.
    void destroyTexture(Texture* texture);

    void queueUpload(Texture* texture);
    // 0 when the texture was queued and is now removed, 1 when it was not queued.
    int cancelUpload(Texture* texture);

    // Main thread, end of every frame: deletes the freed textures, then uploads the queued ones.
    // A texture that fails to upload is dropped from the queue, logged, and never drawn.
    void processPendingUploads();
    void deleteFreedTextures();

    // Main thread. A render texture "rendertexture%i" (a process-wide counter) in package
    // "default", ready at once. Size 0 takes the virtual screen (see Texture::reset).
    Texture* createRenderTexture(int32_t formatCode, uint32_t width, uint32_t height);
    // Any thread. An empty texture "emptytexture%i" in package "default", created on the device
    // by the next upload pass and then filled with Texture::copyPixels.
    Texture* createEmptyTexture(uint32_t width, uint32_t height, int32_t formatCode);

    // Main thread, around a device reset; take no lock.
    void destroyDeviceTextures();
    void restoreDeviceTextures();

    // One stored texture as a memory count sees it.
    struct Held {
        std::string package;
        std::string name;
        uint32_t bytes = 0;      // the device texture's size (the image's, or w x h x 4 for render textures)
        bool image = false;      // a decoded image is still kept beside it
        bool render = false;     // a render texture
    };
    // Any thread. Every texture in the map.
    std::vector<Held> listHeld() const;

    uint32_t getCurrentBytes() const;
    uint32_t getPeakBytes() const;
    size_t getPendingCount() const;
    size_t getFreeCount() const;

private:
    using TextureMap = std::map<std::string, Texture*>;
    // Where a texture stands in the map: its package and its entry there.
    struct MapEntry {
        std::map<std::string, TextureMap>::iterator package;
        TextureMap::iterator entry;
    };

    // Under the map lock.
    Texture* findLocked(const std::string& name, const std::string& package) const;
    // The entry holding `texture`, or none when the manager does not hold it.
    std::optional<MapEntry> locateLocked(const Texture* texture);
    void storeLocked(Texture* texture, const std::string& name, const std::string& package);
    void removeLocked(Texture* texture, const MapEntry& at);

    std::map<std::string, TextureMap> mTextures;
    uint32_t mCurrentBytes = 0;
    uint32_t mPeakBytes = 0;
    std::vector<Texture*> mPendingUploads;
    std::vector<Texture*> mFreeList;
    mutable Mutex mPendingLock;
    mutable Mutex mMapLock;
    mutable Mutex mFreeLock;

    gfx::Device* mDevice = nullptr;
    uint32_t mVirtualWidth = 0;
    uint32_t mVirtualHeight = 0;
};

}  // namespace VX
