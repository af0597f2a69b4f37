#pragma once
// A layer above render whose textures change every frame (the movies) registers itself with the
// render system (RenderSystem::setFrameTextureSource); renderFrame has it copy its new frames once
// per frame, after the texture uploads.
// Ownership: the source's own; it removes itself (null) before it goes. Thread: main thread.
namespace VX {

class FrameTextureSource
{
public:
    virtual void updateTextures() = 0;

protected:
    ~FrameTextureSource() = default;
};

} // namespace VX
