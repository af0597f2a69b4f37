#pragma once
// An off-screen render target slot of the render system: a render texture with a sprite over it,
// pooled by size and depth flag. The texture and sprite belong to the texture and sprite managers.
#include <cstdint>

namespace VX {

class Sprite;
class Texture;

class RenderTargetBase {
public:
    virtual ~RenderTargetBase() = default;

    Texture* mTexture = nullptr;
    // Over the whole texture, sized to the virtual screen; draws the target's content.
    Sprite* mSprite = nullptr;
    // The render system's scene depth-stencil surface is used with this target.
    bool mDepth = false;
    uint32_t mTextureWidth = 0;
    uint32_t mTextureHeight = 0;
    // Taken by a holder, who clears it to give the target back.
    bool mInUse = false;
    // Made by RenderSystem::acquireRenderTarget.
    bool mAllocated = false;
    int32_t mFormat = 0;
    uint32_t mRequestedWidth = 0;
    uint32_t mRequestedHeight = 0;
    bool mRequestedDepth = false;
};

class RenderTargetDX8 : public RenderTargetBase {};

class RenderTarget : public RenderTargetDX8 {};

} // namespace VX
