#pragma once
// The picture a kept drawing (KeptDrawing, KeptOverlay) stands in with, and when it may: its render
// texture, the texture's version when the picture was taken (a device reset recreates it empty under
// a new one), and the drawing keys (RenderSystemDX8::setDrawingKey) of the last frame and of the
// picture. A picture is taken only once a drawing held for two frames: none for every frame of a
// change.
// Ownership: owns the render texture and its sprite, given back to their managers.
// Threads: main thread inside a frame; `release` from any thread while no draw runs.
#include <cstdint>
#include <memory>
#include <vector>

namespace VX {

class RenderTarget;

class KeptPicture {
public:
    KeptPicture();
    ~KeptPicture();
    KeptPicture(const KeptPicture&) = delete;
    KeptPicture& operator=(const KeptPicture&) = delete;

    // Gives the texture and sprite back and forgets both keys.
    void release();
    // A drawing that cannot be kept this frame: the next one starts its two frames anew.
    void forget();
    // The picture is whole and was taken of this drawing.
    bool standsFor(const std::vector<uint8_t>& key) const;
    // Notes this frame's key; true when the drawing held since the last frame (take the picture).
    bool held(std::vector<uint8_t> key);
    // The render target to take the picture into, made or remade at this size; null on failure.
    RenderTarget* target(uint32_t format, uint32_t width, uint32_t height);
    // The picture was taken (or failed to be) of the drawing `held` noted last.
    void taken(bool ok);
    bool kept() const { return mKept; }
    RenderTarget* picture() const { return mPicture.get(); }

private:
    std::unique_ptr<RenderTarget> mPicture;
    bool mPictureMade = false;
    bool mKept = false;
    uint64_t mPictureVersion = 0;
    std::vector<uint8_t> mKeptKey;
    std::vector<uint8_t> mLastKey;
};

} // namespace VX
