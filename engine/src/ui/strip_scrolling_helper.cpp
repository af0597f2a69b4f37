/*
 * Scrolls a list's content by dragging and by the wheel, and keeps a scroll bar in step with it.
 * The list's position is the shared value: update first lets a content drag move it, then the bar
 * turns it into a timeline time, and a held thumb writes it back. Content and thumb drags share
 * mDragging; mThumbState (0 idle, 1 under the cursor, 2 held) tells them apart.
 */
#include "ui/strip_scrolling_helper.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core/raise_error.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_scene_list_item.h"

#include <algorithm>
#include <cmath>

namespace VX {

namespace {

const char* kSource = "strip_scrolling_helper";
// Below this a travel, margin or range is none: dividing by it would give no number.
constexpr float kLeast = 1e-6f;
constexpr float kWheelStep = 24.0f;

const UIPCController& controller()
{
    return *UIManager::getSingleton()->getController();
}

} // namespace

StripScrollingHelper::ScrollBar::ScrollBar(StripScrollingHelper& helper, AE::ISceneNode* node)
    : mHelper(helper), mNode(node)
{
    mNode->setEnabled(true);
    for (const AE::Marker* marker : mNode->getMarkers()) {
        if (marker->getName() != "#thumbs")
            continue;
        for (const AE::Marker::Entry& entry : marker->getEntries())
            mThumbs.emplace_back(entry.node, entry.recursive);
    }
    const AE::SceneNodeAnimation& timeline = mNode->getAnimation();
    const std::vector<std::uint32_t>& keys = timeline.getKeyFrames();
    if (keys.size() < 2 || keys.size() > 4)
        raiseError("VX", "Progress bar must be contains 2 or 4 key frames!", kSource, 34);
    // With more than two key frames, the time before key frame 1 is the stretch for a pull past
    // the start. Key frames 0, 10, 90 and 100 at a frame time of 0.1 give a start of 1 and an end
    // of 10.
    mStartTime = keys.size() == 2 ? 0.0f : float(keys[1]) * timeline.mFrameTime;
    mEndTime = float(keys.back()) * timeline.mFrameTime;
    if (mThumbs.empty())
        raiseError("VX", "Progress bar does not contain any thumbs!", kSource, 42);
    for (const auto& [thumb, recursive] : mThumbs)
        thumb->setTime(mStartTime, recursive);

    AE::ISceneNode* thumb = AE::findNode(mNode, "#thumb");
    // Key frames 0 and 1 give the thumb's track; a thumb without them has none to move along.
    if (!thumb || thumb->getAnimation().getKeyFrames().size() < 2)
        return;
    AE::SceneNodeAnimation& track = thumb->getAnimation();
    const float x0 = track.getKeyValue<float>("posX", 0), x1 = track.getKeyValue<float>("posX", 1);
    const float y0 = track.getKeyValue<float>("posY", 0), y1 = track.getKeyValue<float>("posY", 1);
    // The axis with the larger movement is the track: posX from 0 to 100 with posY unchanged gives
    // an origin of 0 and a travel of 100. Equal movements count as vertical.
    const bool horizontal = std::fabs(x1 - x0) > std::fabs(y1 - y0);
    mThumbOrigin = horizontal ? x0 : y0;
    mThumbTravel = horizontal ? std::fabs(x1 - x0) : std::fabs(y1 - y0);
    if (AE::Marker* regular = thumb->getMarker("regular"))
        regular->play(true);
    // handleThumb divides by the travel, so a thumb that hardly moves stays null and cannot be
    // dragged.
    if (mThumbTravel >= kLeast)
        mThumb = thumb;
}

// Between the list's ends, p runs from 0 down to a negative last, and the time from start to end
// minus start. With start 1, end 10, last -200 and outside 50, p = -100 gives 5; p = 25, past the
// start, gives 0.5; p = -225, past the end, gives 9.5.
float StripScrollingHelper::ScrollBar::thumbTime(float p) const
{
    const UISceneList& list = mHelper.mList;
    const float outside = list.mOutside, last = list.mLastPage;
    if (p > 0.0f)
        return outside < kLeast ? mStartTime : mStartTime * (1.0f - p / outside);
    if (p < last)
        return outside < kLeast ? mEndTime : mEndTime - mStartTime * (1.0f - (last - p) / outside);
    // Without a range to scroll, the division by last below would give no number.
    if (last > -kLeast)
        return mStartTime;
    return mStartTime + (mEndTime - 2.0f * mStartTime) * p / last;
}

void StripScrollingHelper::ScrollBar::update()
{
    const float time = thumbTime(mHelper.mList.getListPosition());
    for (const auto& [thumb, recursive] : mThumbs)
        thumb->setTime(time, recursive);
    // While the content is dragged, an idle thumb must not react to a cursor passing over it.
    if (mThumb && !(mHelper.mDragging && mThumbState == 0))
        handleThumb();
}

void StripScrollingHelper::ScrollBar::handleThumb()
{
    const UIPCController& input = controller();
    UISceneList& list = mHelper.mList;
    const bool onThumb = nodeHolds(mThumb, input.mCursor);
    // The states fall through within one call: a cursor that arrives with the button down takes
    // the thumb from 0 to 2 and moves the list at once.
    if (mThumbState == 0 && onThumb)
        setControlState(mThumb, mThumbState, 1, false);
    if (mThumbState == 1) {
        if (input.mLeftDown) {
            mPressPosition = input.mCursor;
            mHelper.mDragging = true;
            setControlState(mThumb, mThumbState, 2, false);
        } else if (!onThumb) {
            setControlState(mThumb, mThumbState, 0, false);
            mHelper.mDragging = false;
        }
    }
    if (mThumbState != 2)
        return;
    if (!input.mLeftDown) {
        setControlState(mThumb, mThumbState, onThumb ? 1 : 0, false);
        return;
    }
    const AE::ISceneNode* parent = mThumb->getParent();
    const Vector2<float> base = parent ? parent->getStoredWorldPosition() : Vector2<float>();
    const float c = list.alongAxis(input.mCursor - base - mThumb->getPivot());
    const float f = std::clamp((mThumbOrigin + c) / mThumbTravel, 0.0f, 1.0f);
    // The track spans the margins too: with outside 20 and last -200, its ends give 20 and -220,
    // and its middle gives 20 - 240 * 0.5 = -100.
    list.setListPosition(list.mOutside + (list.mLastPage - 2.0f * list.mOutside) * f);
}

StripScrollingHelper::StripScrollingHelper(UISceneList& list, AE::ISceneNode* scene) : ScrollingHelper(list)
{
    if (AE::ISceneNode* bar = AE::findNode(scene, "#scroll_bar"))
        mScrollBar = std::make_unique<ScrollBar>(*this, bar);
    if (AE::ISceneNode* pages = AE::findNode(scene, "#page_bar"))
        pages->setEnabled(false);
}

void StripScrollingHelper::update(float)
{
    if (!mList.isScrollable())
        return;
    const UIPCController& input = controller();
    if (mList.mScrolling & UISceneList::kDragging) {
        if (mDragging) {
            // A hovered or held thumb has priority, so a press on a thumb lying over the mask does
            // not also drag the content.
            const bool thumbBusy = mScrollBar && mScrollBar->mThumbState != 0;
            if (!thumbBusy && input.mLeftDown)
                mList.applyDragPosition(mList.alongAxis(mDragStartPosition + input.mCursor - mDragStartCursor));
            else if (!thumbBusy)
                mDragging = false;
        } else if (input.mLeftDown) {
            // The drag is measured from where the button went down, and that point must lie in the
            // mask: a press made elsewhere and moved into the mask starts no drag.
            mDragStartCursor = input.mPressPosition;
            mDragStartPosition = mList.getListNode()->getPosition();
            mDragging = nodeHolds(mList.getMaskNode(), input.mPressPosition);
        }
    }
    if (mScrollBar)
        mScrollBar->update();
}

void StripScrollingHelper::onWheel(bool back)
{
    if (mDragging || !(mList.mScrolling & UISceneList::kWheel) || !mList.isScrollable())
        return;
    const Vector2<float> cursor = controller().mCursor;
    if (!nodeHolds(mList.getMaskNode(), cursor) && !(mScrollBar && nodeHolds(mScrollBar->mNode, cursor)))
        return;
    mList.applyDragPosition(mList.getListPosition() + (back ? kWheelStep : -kWheelStep));
}

} // namespace VX
