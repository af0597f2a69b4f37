/*
 * Makes a scrolling list turn in whole pages. Buttons, page bar entries, the wheel and the release
 * of a drag each set a start page, a target page and a timer; update then moves the list a little
 * every frame until the timer runs out. Positions are counted in pages, as floats from 0, while
 * the list's own position becomes more negative as it moves forward.
 */
#include "ui/book_scrolling_helper.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core/string_utils.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_scene_list_item.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace VX {

namespace {

// Infinity and NaN give the fallback, while finite values are clamped: a turn time of 250 becomes
// 60.
float markerNumber(const std::string& text, float low, float high, float fallback)
{
    const float value = leadingNumber(text);
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

// A page thinner than this makes the whole list one page: dividing by it would give no number.
constexpr float kLeastPage = 1e-6f;

const UIPCController& controller()
{
    return *UIManager::getSingleton()->getController();
}

} // namespace

// Entries are numbered from 1 without gaps: if "#page3" is missing, "#page4" is not looked for.
BookScrollingHelper::PageBar::PageBar(AE::ISceneNode* node) : mNode(node)
{
    for (std::int32_t number = 1;; ++number) {
        AE::ISceneNode* entry = AE::findNode(mNode, formatString("#page%d", number).c_str());
        if (!entry)
            break;
        mEntries.push_back({entry, 0, number});
    }
    mNode->setEnabled(true);
    showPage(0);
}

void BookScrollingHelper::PageBar::showPage(std::int32_t page)
{
    if (AE::Marker* marker = mNode->findMarker(formatString("#page%d", page + 1)))
        marker->play(true);
    // Recorded even when no marker was found, so update does not search for it again every frame.
    mCurrentPage = page;
}

BookScrollingHelper::BookScrollingHelper(UISceneList& list, AE::ISceneNode* scene) : ScrollingHelper(list)
{
    if (AE::ISceneNode* pages = AE::findNode(scene, "#page_bar"))
        mPageBar = std::make_unique<PageBar>(pages);
    if (AE::ISceneNode* bar = AE::findNode(scene, "#scroll_bar"))
        bar->setEnabled(false);
    const std::pair<const char*, void (BookScrollingHelper::*)()> buttons[] = {
        {"#btn_next", &BookScrollingHelper::nextPage},
        {"#btn_prev", &BookScrollingHelper::previousPage},
        {"#btn_begin", &BookScrollingHelper::firstPage},
        {"#btn_end", &BookScrollingHelper::lastPage},
    };
    for (const auto& [name, action] : buttons) {
        if (AE::ISceneNode* node = AE::findNode(scene, name)) {
            node->setEnabled(true);
            mButtons.push_back({Button{node}, action});
        }
    }
    for (const AE::Marker* marker : list.getListNode()->getMarkers()) {
        const std::string& name = marker->getName();
        // A scene is outside input: the turn time is seconds, the threshold a share of a page, and
        // anything else (NaN, 1e30) would reach the page arithmetic's float-to-int conversions.
        if (name.rfind("#listTime:", 0) == 0)
            mListTime = markerNumber(name.substr(10), 0.0f, 60.0f, mListTime);
        else if (name.rfind("#toScrolling:", 0) == 0)
            mToScrolling = markerNumber(name.substr(13), 0.0f, 1.0f, mToScrolling);
    }
}

float BookScrollingHelper::getPageSize() const
{
    return mList.alongAxis(mList.mMaskSize);
}

// The sign is turned round: a list position of -250 with pages of 100 is page 2.5.
float BookScrollingHelper::getPagePosition() const
{
    const float page = getPageSize();
    return page < kLeastPage ? 0.0f : -mList.getListPosition() / page;
}

// Rounds to the nearest page: an mLastPage of -260 with pages of 100 gives 3.1, cut to 3.
std::int32_t BookScrollingHelper::getLastPage() const
{
    const float page = getPageSize();
    return page < kLeastPage ? 0 : std::int32_t(std::trunc(0.5f - mList.mLastPage / page));
}

// The time grows with the distance: from page 1 to 3 at 0.5 seconds a page takes 1 second.
void BookScrollingHelper::startTurn(float target)
{
    mTurnStart = getPagePosition();
    mTurnTarget = target;
    mTurnTimer = std::fabs(mTurnStart - mTurnTarget) * mListTime;
}

void BookScrollingHelper::turnToPage(std::int32_t page)
{
    startTurn(float(std::min(page, getLastPage())));
}

// Counts from the page the list has reached, not from a running turn's target. With a threshold of
// 0.3, position 1.2 gives trunc(1.9) + 1 = 2, but 1.4 gives trunc(2.1) + 1 = 3.
void BookScrollingHelper::nextPage()
{
    startTurn(float(std::min(std::int32_t(std::trunc(1.0f - mToScrolling + getPagePosition())) + 1, getLastPage())));
}

void BookScrollingHelper::previousPage()
{
    startTurn(float(std::max(std::int32_t(std::trunc(1.0f - mToScrolling + getPagePosition())) - 1, 0)));
}

void BookScrollingHelper::turnStep(float dt)
{
    if (mTurnTimer <= 0.0f)
        return;
    mTurnTimer = std::max(mTurnTimer - dt, 0.0f);
    // The share of the turn still to go. Halfway from page 1 to 3 it is 0.5, which puts the list
    // at page 2; at 0 the list stands exactly on the target.
    const float k = mTurnTimer / (std::max(std::fabs(mTurnStart - mTurnTarget), 1.0f) * mListTime);
    mList.setListPosition(-getPageSize() * (mTurnTarget - k * (mTurnTarget - mTurnStart)));
}

void BookScrollingHelper::updateButtons()
{
    const UIPCController& input = controller();
    for (auto& [button, action] : mButtons) {
        if (nodeHolds(button.mNode, input.mCursor)) {
            const std::int32_t before = button.mState;
            setControlState(button.mNode, button.mState, input.mLeftDown ? 2 : 1, true);
            // Acts on the change to pressed, so holding the button down turns one page only.
            if (button.mState == 2 && before != 2)
                (this->*action)();
            // The cursor counts for the first button that holds it; those after it keep their
            // state this frame.
            return;
        }
        if (!input.mLeftDown)
            setControlState(button.mNode, button.mState, 0, true);
    }
}

// Unlike the buttons, an entry acts on release over it. The hovered entry keeps the cursor until
// it is left with the mouse button up, so a press carried elsewhere cannot reach another entry.
void BookScrollingHelper::updatePageBar()
{
    const UIPCController& input = controller();
    std::vector<PageEntry>& entries = mPageBar->mEntries;
    if (mPageBar->mHovered >= 0) {
        PageEntry& entry = entries[std::size_t(mPageBar->mHovered)];
        if (nodeHolds(entry.mNode, input.mCursor)) {
            if (input.mLeftDown) {
                setControlState(entry.mNode, entry.mState, 2, true);
            } else if (entry.mState == 2) {
                setControlState(entry.mNode, entry.mState, 1, true);
                turnToPage(entry.mNumber - 1);
            }
        } else if (!input.mLeftDown) {
            setControlState(entry.mNode, entry.mState, 0, true);
            mPageBar->mHovered = -1;
        }
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (nodeHolds(entries[i].mNode, input.mCursor)) {
            setControlState(entries[i].mNode, entries[i].mState, 1, true);
            mPageBar->mHovered = std::int32_t(i);
            return;
        }
    }
}

void BookScrollingHelper::update(float dt)
{
    updateButtons();
    if (!mList.isScrollable())
        return;
    const UIPCController& input = controller();
    if (mList.mScrolling & UISceneList::kDragging) {
        if (mDragging && input.mLeftDown) {
            // Measured from where the drag began, not from the last frame, so errors do not add
            // up.
            mList.applyDragPosition(mList.alongAxis(mDragStartPosition + input.mCursor - mDragStartCursor));
        } else if (mDragging) {
            mTurnStart = getPagePosition();
            // With a threshold of 0.3, letting go at 1.4 settles on page 2 and at 1.2 returns to
            // page 1.
            mTurnTarget = std::trunc(mTurnStart + 1.0f - mToScrolling);
            mDragging = false;
            // The full time, however short the way: turnStep divides by at least one page, so the
            // share starts at 1 and the list moves off from where it was dropped.
            mTurnTimer = mListTime;
        } else if (input.mLeftDown) {
            mDragStartCursor = input.mPressPosition;
            mDragStartPosition = mList.getListNode()->getPosition();
            // Tests the press position, not the cursor, so a press made outside the list does not
            // become a drag by sliding in.
            mDragging = nodeHolds(mList.getMaskNode(), input.mPressPosition);
        }
    }
    // A turn still running would pull the list away from the cursor during a drag.
    if (!mDragging)
        turnStep(dt);
    if (!mPageBar)
        return;
    // Restarting the marker every frame would hold it at its first frame.
    const std::int32_t shown = std::int32_t(std::trunc(1.0f - mToScrolling + getPagePosition()));
    if (shown != mPageBar->mCurrentPage)
        mPageBar->showPage(shown);
    // Left out during a drag, so that passing over an entry or letting go there does not select
    // it.
    if (!mDragging)
        updatePageBar();
}

void BookScrollingHelper::onWheel(bool back)
{
    if (mDragging || !(mList.mScrolling & UISceneList::kWheel))
        return;
    if (!nodeHolds(mList.getMaskNode(), controller().mCursor))
        return;
    // Turning the wheel back goes forward through the pages.
    if (back)
        nextPage();
    else
        previousPage();
}

} // namespace VX
