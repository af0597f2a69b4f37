/*
 * Scrolls child widgets through a fixed view by shifting their positions. mScrollPosition holds
 * the scroll offset, and moveChildren() hands the children only its change since the last call.
 * With a scroll bar the bar is the master: the setters write its value, and followBar() turns that
 * into a position on a later update. Without one, the position is set directly or eased towards a
 * target. Drawing brackets the children between draw() and drawAfterChildren(), which switch the
 * stencil mask on and off.
 */
#include "ui/ui_scroll_area.h"

#include "render/fast_sprite.h"
#include "render/render_system.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_script_keys.h"

#include <algorithm>
#include <cmath>

namespace VX {

namespace {

// Gives null for a missing widget and for one of another type, so a widget that merely shares the
// bar's name is ignored.
UIProgressBar* asBar(UIWidget* widget)
{
    return widget && widget->getType() == UIWidget::kProgressBar ? static_cast<UIProgressBar*>(widget) : nullptr;
}

} // namespace

UIWidget* UIScrollArea::create(LuaScript&, const std::string& id, UIWidget* parent)
{
    return new UIScrollArea(id, parent);
}

void UIScrollArea::load(LuaScript& script)
{
    loadCommonProperties(script);
    loadAreaKeys(script);
}

void UIScrollArea::loadAreaKeys(LuaScript& script)
{
    readKey(script, "progressBar", mScrollBarName);
    readKey(script, "size", mViewSize);
    // Unlike the other keys, an absent orientation does not keep the present value: the text is
    // then empty and the area becomes vertical.
    mHorizontal = readText(script, "orientation") == "hor";
    readFlag(script, "kinetic", mKinetic);
    readKey(script, "kineticSpeed", mKineticSpeed);
}

std::int32_t UIScrollArea::processMessage(std::uint32_t message)
{
    if (!mScrollBar || !mWheelEnabled)
        return 0;
    // The event is in the low 16 bits of the message. Forward scrolls towards the start by one bar
    // step, back towards the end.
    if ((message & 0xFFFF) == UIPCController::kWheelForward)
        mScrollBar->setValue(mScrollBar->mValue - mScrollBar->mStep);
    else if ((message & 0xFFFF) == UIPCController::kWheelBack)
        mScrollBar->setValue(mScrollBar->mValue + mScrollBar->mStep);
    return 0;
}

// Asks the parent for the bar, then the grandparent; an area without a parent asks the manager's
// roots in turn. The flag is set whatever the outcome, so onUpdate() does not repeat a failed
// search every frame.
void UIScrollArea::findScrollBar()
{
    mScrollBarLookedUp = true;
    mScrollBar = nullptr;
    if (!mScrollBarName.empty()) {
        if (mParent) {
            mScrollBar = asBar(mParent->findChild(mScrollBarName));
            if (!mScrollBar && mParent->getParent())
                mScrollBar = asBar(mParent->getParent()->findChild(mScrollBarName));
        } else if (UIManager* manager = UIManager::getSingletonPtr()) {
            for (UIWidget* root : manager->getRoots()) {
                if ((mScrollBar = asBar(root->findChild(mScrollBarName))))
                    break;
            }
        }
    }
    if (mScrollBar) {
        mScrollBar->setValue(0.0f);
        mLastBarValue = 0.0f;
    }
    updateContentSize();
}

void UIScrollArea::updateContentSize()
{
    if (mScrollBar) {
        mScrollBar->mValue = 0.0f;
        mScrollBar->mTarget = 0.0f;
        mLastBarValue = 0.0f;
    }
    // Back to the top: the children return by the offset they carry, so that the first one is seen
    // whole at the reset bar and the content is measured from its own origin, not the scrolled one.
    mScrollPosition = 0.0f;
    moveChildren();
    mContentExtent = getContentSize();
    clipToView();
}

void UIScrollArea::clipToView()
{
    // The corner is remembered so that onUpdate() can tell when the area has moved and the clip
    // must follow.
    mClippedCorner = getAbsolutePosition();
    setClipRect(Rect(mClippedCorner.x, mClippedCorner.y, mClippedCorner.x + mViewSize.x,
                     mClippedCorner.y + mViewSize.y));
}

void UIScrollArea::setScrollPosition(float position)
{
    if (mScrollBar) {
        // The bar's value is the position over the range (see followBar).
        const float range = getRange();
        // With a range of 400, position 100 becomes 0.25, which followBar() turns back into 100. A
        // range of 0 or less gives 0 instead of a division.
        mScrollBar->setValue(range > 0.0f ? position / range : 0.0f);
        return;
    }
    // The inner maximum keeps the upper bound from falling below the lower one, for which
    // std::clamp is undefined.
    position = std::clamp(position, 0.0f, std::max(along(mContentExtent), 0.0f));
    // A kinetic area only notes the target here; ease() covers the distance over the following
    // updates.
    if (mKinetic)
        mScrollTarget = position;
    else
        mScrollPosition = position;
}

void UIScrollArea::scrollToItem(std::uint32_t index)
{
    const float at = mItemStep * float(index);
    if (mScrollBar) {
        const float range = getRange();
        mScrollBar->setValue(range > 0.0f ? at / range : 0.0f);
    } else {
        setScrollPosition(at);
    }
}

std::int32_t UIScrollArea::getCurrentItem() const
{
    if (mItemStep <= 0.0f)
        return 0;
    // The small addition keeps a position just short of an item from counting as the one before.
    // With step 50 and range 400, a bar at 0.249 stands at 99.6, which would truncate to item 1;
    // with 0.01 added it is 103.6 and gives item 2.
    if (mScrollBar)
        return std::int32_t((mScrollBar->mValue + 0.01f) * getRange() / mItemStep);
    return std::int32_t((mScrollPosition + 10.0f) / mItemStep);
}

std::int32_t UIScrollArea::getItemCount() const
{
    // Derived from the scroll range, not from the children: range 400 and step 50 give 410 / 50,
    // truncated to 8.
    return mItemStep > 0.0f ? std::int32_t((getRange() + 10.0f) / mItemStep) : 0;
}

void UIScrollArea::onUpdate(float dt)
{
    if (!mScrollBarLookedUp)
        findScrollBar();
    // The clip is in screen units: a window sliding in or out carries the view with it.
    if (mClipping && getAbsolutePosition() != mClippedCorner)
        clipToView();
    const bool followed = followBar();
    if (mKinetic && !mScrollBar)
        ease(dt);
    // A position just taken from the bar is left alone; the spring acts only on updates where the
    // bar did not set it.
    if (!followed)
        springBack(dt);
    snap();
    // Comes last so that the children receive all of this update's position changes as one shift.
    moveChildren();
}

bool UIScrollArea::followBar()
{
    if (!mScrollBar)
        return false;
    // A kinetic bar's last steps lie within the threshold of its target: they are followed too, so
    // the rows end exactly where the bar stops (a bar back at 0 shows the first row whole).
    if (!mScrollBar->mDragging && std::fabs(mScrollBar->getDestination() - mLastBarValue) <= 0.0001f &&
        mScrollBar->mValue == mLastBarValue)
        return false;
    float range = getRange();
    // A negative range would turn bar values into negative positions, so the bar is sent to 0 at
    // once and the range counts as 0.
    if (range < 0.0f) {
        mScrollBar->setValueImmediately(0.0f);
        range = 0.0f;
    }
    mLastBarValue = mScrollBar->mValue;
    mScrollPosition = mScrollBar->mValue * range;
    return true;
}

void UIScrollArea::ease(float dt)
{
    const float d = mScrollTarget - mScrollPosition;
    if (mKineticSpeed <= 0.0f) {
        // No speed to ease with: the target is taken at once.
        mScrollPosition = mScrollTarget;
        return;
    }
    // The speed falls with the square root of the remaining distance once that is below
    // mKineticSpeed. With speed 400 and 100 left it is 400 * sqrt(0.25) = 200, so 0.016 s moves
    // 3.2. Limiting it to distance over dt prevents overshooting, and a dt of 0 moves nothing.
    const float s = std::min(std::fabs(d), mKineticSpeed);
    const float speed = mKineticSpeed * std::sqrt(s / mKineticSpeed);
    const float move = dt > 0.0f ? std::min(speed, std::fabs(d) / dt) * dt : 0.0f;
    mScrollPosition += d < 0.0f ? -move : move;
}

// Pulls a position beyond either end back at a rate proportional to the overshoot, counted up to
// 350. At -100 and 0.016 s it moves by 22.1 * 100 * 0.016 = 35.36, to -64.64.
void UIScrollArea::springBack(float dt)
{
    const float extent = along(mContentExtent);
    if (mScrollPosition < 0.0f)
        mScrollPosition += 22.1f * std::min(-mScrollPosition, 350.0f) * dt;
    else if (mScrollPosition > extent)
        mScrollPosition -= 22.1f * std::min(mScrollPosition - extent, 350.0f) * dt;
}

void UIScrollArea::snap()
{
    const bool dragged = mScrollBar && mScrollBar->mDragging;
    // True only on the update where a drag of the bar has just ended. The position is rounded to
    // the nearest item: with step 50, 130 goes to 150 and 124 to 100. As there is a bar,
    // setScrollPosition() writes to it, and the rows follow on a later update.
    if (mScrollBar && mBarDraggedLastFrame && !dragged && mItemStep > 1.0f) {
        const float index = std::floor(mScrollPosition / mItemStep + 0.5f);
        setScrollPosition(std::clamp(index * mItemStep, 0.0f, std::max(getRange(), 0.0f)));
    }
    mBarDraggedLastFrame = dragged;
}

void UIScrollArea::moveChildren()
{
    // Going from 100 to 130 gives 30, and a child at 200 moves to 170. Since children are shifted
    // rather than placed, position changes made elsewhere survive.
    const float delta = mScrollPosition - mPreviousScrollPosition;
    mPreviousScrollPosition = mScrollPosition;
    if (delta == 0.0f)
        return;
    for (UIWidget* child : mChildren)
        (mHorizontal ? child->mPosition.x : child->mPosition.y) -= delta;
}

void UIScrollArea::draw()
{
    RenderSystem* render = RenderSystem::getSingletonPtr();
    // drawAfterChildren() tests the same three conditions; the two must stay alike, or the stencil
    // test would be left on for what is drawn next.
    if (!mMaskEnabled || !mMaskSprite || !render)
        return;
    render->clearStencil();
    render->beginStencilWrite();
    mMaskSprite->draw();
    render->flush();
    // Writing off, testing on: the children pass only where the mask was drawn.
    render->disableStencil();
    // Puts the earlier colour write mask back before the children are drawn.
    const bool* previous = render->mPreviousColorWriteMask;
    render->setColorWriteMask(previous[0], previous[1], previous[2], previous[3]);
    render->flush();
    render->beginStencilTest();
}

void UIScrollArea::drawAfterChildren()
{
    RenderSystem* render = RenderSystem::getSingletonPtr();
    if (!mMaskEnabled || !mMaskSprite || !render)
        return;
    // The children are flushed while the stencil test is still on, so that they are masked and
    // later widgets are not.
    render->flush();
    render->disableStencil();
}

} // namespace VX
