#pragma once
// A clipping container whose children scroll along one axis. It follows its scroll bar (a
// UIProgressBar named by `progressBar`, found near it at the first update), or without one eases
// (kinetic) or jumps to the position game code sets; it springs back when scrolled past its
// content, snaps to the item step when the bar is let go, and may clip its children to a mask
// sprite through the stencil buffer.
//
// The position runs from 0 to the range (content extent minus view size along the axis); the
// children move by the opposite of each change. The content extent is measured at the first
// update and again by updateContentSize, which game code calls after adding or removing children.
//
// Description keys after the common keys: progressBar, size (the view), orientation ("hor" makes
// it horizontal, anything else vertical), kinetic, kineticSpeed.
// Ownership: the scroll bar belongs to its tree, the mask sprite to game code. Threads: widget tree;
// drawing on the main thread.
#include "ui/ui_widget.h"

namespace VX {

class FastSprite;
class UIProgressBar;

class UIScrollArea : public UIWidget
{
public:
    UIScrollArea(const std::string& name, UIWidget* parent) : UIWidget(name, parent) {}

    static UIWidget* create(LuaScript& script, const std::string& id, UIWidget* parent);

    // Wheel forward and back move the scroll bar by its step. Always 0.
    std::int32_t processMessage(std::uint32_t message) override;
    std::int32_t getType() const override { return kPlain; }
    // The mask, when enabled, before and after the children.
    void draw() override;
    void drawAfterChildren() override;
    void onUpdate(float dt) override;
    void load(LuaScript& script) override;
    // The area keys alone (a list view's built-in area reads them from the list's table).
    void loadAreaKeys(LuaScript& script);

    // The first widget of the bar's name in the parent's subtree, else the grandparent's, else (no
    // parent) the UI manager's roots; then updateContentSize.
    void findScrollBar();
    // Scrolls back to the top (bar and position 0, the children moved back by the offset they
    // carry), measures the content again and clips the area and its subtree to the view. The clip
    // then follows the area when it moves on the screen (its window's offset), at the next update.
    // A child placed while the area is scrolled goes at its place in the content minus
    // getChildOffset along the axis, like the others.
    void updateContentSize();
    void setScrollPosition(float position);
    void scrollToItem(std::uint32_t index);
    std::int32_t getCurrentItem() const;
    std::int32_t getItemCount() const;
    // Content extent minus view size along the axis.
    float getRange() const { return along(mContentExtent) - along(mViewSize); }
    float getScrollPosition() const { return mScrollPosition; }
    // How far the children are moved now against the axis (the position last applied to them).
    float getChildOffset() const { return mPreviousScrollPosition; }

    std::string mScrollBarName;
    UIProgressBar* mScrollBar = nullptr;
    bool mScrollBarLookedUp = false;
    float mLastBarValue = 0.0f;
    float mPreviousScrollPosition = 0.0f;
    float mScrollPosition = 0.0f;
    float mScrollTarget = 0.0f;
    bool mKinetic = false;
    float mKineticSpeed = 0.0f;
    bool mHorizontal = false;
    float mItemStep = 1.0f;
    bool mBarDraggedLastFrame = false;
    bool mMaskEnabled = false;
    FastSprite* mMaskSprite = nullptr;
    Vector2<float> mContentExtent{-1.0f, -1.0f};
    Vector2<float> mViewSize;
    bool mWheelEnabled = true;

private:
    float along(const Vector2<float>& v) const { return mHorizontal ? v.x : v.y; }
    // The part of the update that follows a moving scroll bar; true when it did.
    bool followBar();
    void ease(float dt);
    void springBack(float dt);
    void snap();
    void moveChildren();
    void clipToView();

    Vector2<float> mClippedCorner;
};

} // namespace VX
