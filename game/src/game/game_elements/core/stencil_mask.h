#pragma once
// Drawing through a mask: the mask scene is written into the stencil buffer with colour writes
// off, then the body draws only where the mask covered the screen. The stencil is cleared first,
// so a mask left by earlier drawing never limits this one.
// Without a render system the mask is skipped and the body still draws; without a mask scene the
// stencil test hides the whole body.
// Thread: main thread, inside a frame.
#include <functional>

namespace AE {
class ISceneNode;
}

void drawThroughMask(AE::ISceneNode* mask, const std::function<void()>& body);
