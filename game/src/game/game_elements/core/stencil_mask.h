#pragma once
// Drawing through a mask: the mask scene is written into the stencil buffer with colour writes
// off, then the body draws only where the mask covered the screen. The stencil is cleared first,
// so a mask left by earlier drawing never limits this one.
// Without a render system the mask is skipped and the body still draws; without a mask scene the
// stencil test hides the whole body.
// Thread: main thread, inside a frame.
#include "core/vector2.h"

#include <functional>

namespace AE {
class ISceneNode;
}
namespace VX {
class FastSprite;
}

// A scene mask is taken for its shape: where its quads lie, not what their texels hold, so its
// texture must be opaque over what it draws (a white quad, say). A mask that is one axis-aligned
// rectangle then costs no stencil: the body's quads are cut to it instead, to the same pixels.
void drawThroughMask(AE::ISceneNode* mask, const std::function<void()>& body);
// The same with a mask that `mask` draws (quads over chosen cells, say); a mask that draws
// nothing hides the whole body.
void drawThroughMask(const std::function<void()>& mask, const std::function<void()>& body);

// An untextured quad to draw masks with. Made by the fast sprite manager and handed back to it
// by the destructor; without that manager there is no quad and draw does nothing.
class MaskQuad
{
public:
    MaskQuad();
    ~MaskQuad();
    MaskQuad(const MaskQuad&) = delete;
    MaskQuad& operator=(const MaskQuad&) = delete;

    // The quad with its top-left corner at `at`, `size` wide and high.
    void draw(const VX::Vector2<float>& at, const VX::Vector2<float>& size);

private:
    VX::FastSprite* mSprite = nullptr;
};
