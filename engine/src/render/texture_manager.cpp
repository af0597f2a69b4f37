/*
 * Keeps textures in a two-level map, package first and then name, so that users asking for the
 * same name share one object. A new texture is stored in the map, added to the byte count and
 * queued; processPendingUploads later gives it its device texture. Removal runs the other way: off
 * the queue, out of the count, onto the free list and out of the map, with the delete left to the
 * next pass. The map lock guards the map and the byte counts, while the queue and the free list
 * each have their own lock, so an upload pass does not hold up look-ups.
 */
#include "render/texture_manager.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "core/log_system.h"
#include "core/string_utils.h"
#include "render/image.h"

namespace VX {
namespace {

// Process-wide, so names keep counting across device resets.
std::atomic<int> gRenderTextureCounter{0};
std::atomic<int> gEmptyTextureCounter{0};

}  // namespace

TextureManager::TextureManager() {
    mPendingUploads.reserve(256);
    mFreeList.reserve(256);
}

TextureManager::~TextureManager() {
    // The usual order, map lock first, so the destructor can never deadlock against a release.
    ScopedLock map(mMapLock);
    ScopedLock pending(mPendingLock);
    for (auto& [package, textures] : mTextures) {
        std::printf("total textures %li \n", long(textures.size()));
        for (auto& [name, texture] : textures) {
            // destroy comes first because deleting a texture frees its image but does not release
            // its device texture.
            texture->destroy();
            delete texture;
        }
    }
    mTextures.clear();
    mPendingUploads.clear();
    deleteFreedTextures();
}

// Device textures are released only on the change from a device to null, while mDevice still
// points to the old one. The Texture objects stay in the map and on the free list, so pointers
// held by users remain valid.
void TextureManager::setDevice(gfx::Device* device, uint32_t virtualWidth, uint32_t virtualHeight) {
    if (!device && mDevice) {
        ScopedLock map(mMapLock);
        for (auto& [package, textures] : mTextures) {
            for (auto& [name, texture] : textures) {
                texture->releaseHandle();
            }
        }
        // Freed textures keep their device texture until the next pass deletes them, so they have
        // to let go of it here too.
        ScopedLock free(mFreeLock);
        for (Texture* texture : mFreeList) {
            texture->releaseHandle();
        }
    }
    mDevice = device;
    mVirtualWidth = virtualWidth;
    mVirtualHeight = virtualHeight;
}

Texture* TextureManager::findLocked(const std::string& name, const std::string& package) const {
    const auto p = mTextures.find(package);
    if (p == mTextures.end()) {
        return nullptr;
    }
    const auto t = p->second.find(name);
    return t == p->second.end() ? nullptr : t->second;
}

// The caller holds the map lock and has checked that the name is not taken, as the assignment
// would overwrite an entry. Queueing comes last: the upload pass does not take the map lock and
// may start on the texture at once, so its image, size, format and byte size must be set before
// this call.
void TextureManager::storeLocked(Texture* texture, const std::string& name, const std::string& package) {
    mTextures[package][name] = texture;
    mCurrentBytes += texture->getByteSize();
    // The peak only grows: with 300 bytes held and a peak of 500, adding 400 makes both 700, and
    // releasing those 400 later leaves the peak at 700.
    mPeakBytes = std::max(mPeakBytes, mCurrentBytes);
    queueUpload(texture);
}

Texture* TextureManager::findTexture(const std::string& name, const std::string& package) {
    ScopedLock map(mMapLock);
    return findLocked(name, package);
}

// Looks the name up twice, before and after decoding, because the map lock is given up in between.
// The reference is added under the same lock as the look-up or the store.
Texture* TextureManager::getTexture(const std::string& name, const std::string& package) {
    {
        ScopedLock map(mMapLock);
        if (Texture* texture = findLocked(name, package)) {
            texture->addRef();
            return texture;
        }
    }
    // Decoding takes long and needs no lock; another thread may decode the same name meanwhile.
    auto texture = std::make_unique<Texture>();
    texture->loadFromFile(name, package);

    // This lock is declared after the new texture, so it is given up first on return. A texture
    // that lost the race is therefore deleted outside the lock, and having never been queued it
    // has no device texture to release.
    ScopedLock map(mMapLock);
    if (Texture* winner = findLocked(name, package)) {
        // The other thread stored it first: share that one, so no texture is orphaned in the map.
        winner->addRef();
        return winner;
    }
    Texture* stored = texture.release();
    storeLocked(stored, name, package);
    stored->addRef();
    return stored;
}

Texture* TextureManager::createTextureFromImage(std::unique_ptr<Image> image, const std::string& name,
                                                const std::string& package) {
    ScopedLock map(mMapLock);
    if (Texture* texture = findLocked(name, package)) {
        texture->addRef();
        return texture;
    }
    auto* texture = new Texture();
    texture->initFromImage(std::move(image));
    storeLocked(texture, name, package);
    texture->addRef();
    return texture;
}

// Users give back a bare pointer, so this searches every package for it. It compares addresses and
// never reads through the pointer, which lets callers pass one that the manager no longer holds.
std::optional<TextureManager::MapEntry> TextureManager::locateLocked(const Texture* texture) {
    for (auto p = mTextures.begin(); p != mTextures.end(); ++p) {
        for (auto t = p->second.begin(); t != p->second.end(); ++t) {
            if (t->second == texture) {
                return MapEntry{p, t};
            }
        }
    }
    return std::nullopt;
}

// The order matters. Cancelling the upload first waits for a running one, so the image is not
// freed while it is being read. The entry is erased last, and `at` must not be used afterwards.
void TextureManager::removeLocked(Texture* texture, const MapEntry& at) {
    cancelUpload(texture);
    // Subtracts no more than is counted, so the unsigned total cannot wrap: with 100 bytes counted
    // and a texture of 300, it ends at 0.
    mCurrentBytes -= std::min(mCurrentBytes, texture->getByteSize());
    {
        ScopedLock free(mFreeLock);
        texture->mImage.reset();
        mFreeList.push_back(texture);
    }
    at.package->second.erase(at.entry);
    if (at.package->second.empty()) {
        mTextures.erase(at.package);
    }
}

void TextureManager::releaseTexture(Texture* texture) {
    if (!texture) {
        return;
    }
    ScopedLock map(mMapLock);
    const std::optional<MapEntry> at = locateLocked(texture);
    // The count is touched only when the search found the texture. The test is for less than 1
    // because render and empty textures start at 0 and would drop to -1.
    if (at && texture->dropRef() < 1) {
        removeLocked(texture, *at);
    }
}

void TextureManager::destroyTexture(Texture* texture) {
    if (!texture) {
        return;
    }
    ScopedLock map(mMapLock);
    if (const std::optional<MapEntry> at = locateLocked(texture)) {
        removeLocked(texture, *at);
    }
}

void TextureManager::queueUpload(Texture* texture) {
    ScopedLock pending(mPendingLock);
    mPendingUploads.push_back(texture);
}

// Removes the first match only. Since the pass uploads under the same lock, the texture is either
// still waiting or already done when this returns.
int TextureManager::cancelUpload(Texture* texture) {
    ScopedLock pending(mPendingLock);
    const auto it = std::find(mPendingUploads.begin(), mPendingUploads.end(), texture);
    if (it == mPendingUploads.end()) {
        return 1;
    }
    mPendingUploads.erase(it);
    return 0;
}

void TextureManager::processPendingUploads() {
    deleteFreedTextures();
    for (;;) {
        // Taken per texture, so loading threads can queue meanwhile; a release waits for the
        // upload of its texture to finish before it takes it off the list.
        ScopedLock pending(mPendingLock);
        if (mPendingUploads.empty()) {
            break;
        }
        Texture* texture = mPendingUploads.front();
        // Render textures are queued like the others but were made by reset beforehand, so they
        // pass through without an upload.
        if (!texture->isReady()) {
            texture->upload();
            if (!texture->isReady()) {
                // Retrying would spin here for ever; the texture stays not ready and is never drawn.
                logMessage("ERROR: Texture %ux%u could not be uploaded and is skipped", texture->getWidth(),
                           texture->getHeight());
            }
        }
        // Taken off only after the upload and under the same lock, so the entry at the front is
        // still the one just handled.
        mPendingUploads.erase(mPendingUploads.begin());
    }
}

void TextureManager::deleteFreedTextures() {
    ScopedLock free(mFreeLock);
    for (Texture* texture : mFreeList) {
        texture->destroy();
        delete texture;
    }
    mFreeList.clear();
}

Texture* TextureManager::createRenderTexture(int32_t formatCode, uint32_t width, uint32_t height) {
    ScopedLock map(mMapLock);
    // fetch_add returns the value before the increment, so the first name is rendertexture0.
    const std::string name = formatString("rendertexture%i", gRenderTextureCounter.fetch_add(1));
    logMessage("Creating render texture... (%s)", name.c_str());
    auto* texture = new Texture();
    texture->mWidth = width;
    texture->mHeight = height;
    texture->mTextureUsage = TU_RENDER_TEXTURE;
    texture->mTextureFormat = formatCode;
    // reset comes before the store, so that storeLocked counts the byte size it leaves and the
    // upload pass finds the texture ready.
    texture->reset();
    storeLocked(texture, name, "default");
    return texture;
}

Texture* TextureManager::createEmptyTexture(uint32_t width, uint32_t height, int32_t formatCode) {
    ScopedLock map(mMapLock);
    const std::string name = formatString("emptytexture%i", gEmptyTextureCounter.fetch_add(1));
    auto* texture = new Texture();
    texture->mWidth = width;
    texture->mHeight = height;
    // Counted at four bytes a pixel whatever the format: 640 x 480 gives 1228800 bytes. It is set
    // before the store, which adds it to the total.
    texture->mByteSize = width * height * 4;
    texture->mTextureFormat = formatCode;
    storeLocked(texture, name, "default");
    logMessage("Creating empty texture... (%s)", name.c_str());
    return texture;
}

// Render textures lose their device side but keep their map entries, so pointers to them stay
// valid until restoreDeviceTextures fills them in again. Normal textures are passed over in both
// calls.
void TextureManager::destroyDeviceTextures() {
    for (auto& [package, textures] : mTextures) {
        for (auto& [name, texture] : textures) {
            if (texture->getUsage() != TU_NORMAL) {
                texture->destroy();
            }
        }
    }
}

void TextureManager::restoreDeviceTextures() {
    for (auto& [package, textures] : mTextures) {
        for (auto& [name, texture] : textures) {
            if (texture->getUsage() != TU_NORMAL) {
                texture->reset();
            }
        }
    }
}

// Copies names and sizes under the map lock, so the list stays usable after textures have gone.
std::vector<TextureManager::Held> TextureManager::listHeld() const {
    ScopedLock map(mMapLock);
    std::vector<Held> held;
    for (const auto& [package, textures] : mTextures) {
        for (const auto& [name, texture] : textures) {
            held.push_back({package, name, texture->getByteSize(), texture->getImage() != nullptr,
                            texture->getUsage() != TU_NORMAL});
        }
    }
    return held;
}

uint32_t TextureManager::getCurrentBytes() const {
    ScopedLock map(mMapLock);
    return mCurrentBytes;
}

uint32_t TextureManager::getPeakBytes() const {
    ScopedLock map(mMapLock);
    return mPeakBytes;
}

size_t TextureManager::getPendingCount() const {
    ScopedLock pending(mPendingLock);
    return mPendingUploads.size();
}

size_t TextureManager::getFreeCount() const {
    ScopedLock free(mFreeLock);
    return mFreeList.size();
}

}  // namespace VX
