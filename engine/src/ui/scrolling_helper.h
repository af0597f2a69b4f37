#pragma once
// What scrolls a scene list's "#list" node: a strip (dragging, the wheel and an animated scroll
// bar) or a book (pages turned by dragging, the wheel, a page bar and page buttons). Helpers read
// the list's layout fields and axis each time, so the list may change its axis after making them.
// Their controls are nodes of the list's scene found by name; a missing control is simply absent.
//
// Ownership: owned by its list; the nodes belong to the list's scene. Threads: main thread.
#include <cstdint>
#include <memory>

namespace AE {
class ISceneNode;
}

namespace VX {

class UISceneList;

class ScrollingHelper
{
public:
    explicit ScrollingHelper(UISceneList& list) : mList(list) {}
    virtual ~ScrollingHelper() = default;
    ScrollingHelper(const ScrollingHelper&) = delete;
    ScrollingHelper& operator=(const ScrollingHelper&) = delete;

    // Called by the list each frame while it has no active item.
    virtual void update(float dt) = 0;
    // Wheel toward the user (back) or away from the user.
    virtual void onWheel(bool back) { (void)back; }

    UISceneList& mList;
    bool mDragging = false;
};

// A control of a helper (strip thumb, book button, page entry) moving to `next`: its markers stop
// (rewound when asked) and the marker "<next>><old>" plays from its start, when it exists.
void setControlState(AE::ISceneNode* node, std::int32_t& state, std::int32_t next, bool rewind);

} // namespace VX
