#pragma once
// The achievements page of the achievements, ratings and statistics window: one slot per listed
// achievement (type 3, the mode unlocks, are not listed), four to a page in a 2 x 2 grid, the
// pages side by side in a horizontal scroll area that moves a page at a time, and four page marks.
//
// The page widget is a scene widget whose scene holds "/scrollarea" (its place and size are the
// scroll area's view, one page) and the marks "/blue_points/pt1..4/thumb"; its child "scrollArea"
// holds the scene widget "controller", under whose scene node the slots ("slot<containerId>",
// each a copy of "achiev_slot_ui_scene_xml") are built once, from the achievements that exist at
// construction. refresh gives each slot its record's image, text and border.
// Ownership: the widgets belong to the window's tree; the page owns the scroll area's mask sprite.
// Thread: main thread (built on the menu's loading job).
#include "core/vector2.h"

#include <array>
#include <cstdint>

namespace AE {
class ISceneNode;
}
namespace VX {
class UIScrollArea;
class UIWidget;
}
class Achievements;

class AchievementsWnd
{
public:
    static constexpr int kSlotsPerPage = 4;
    static constexpr int kPageMarks = 4;

    AchievementsWnd(VX::UIWidget* page, const Achievements& achievements);
    ~AchievementsWnd();
    AchievementsWnd(const AchievementsWnd&) = delete;
    AchievementsWnd& operator=(const AchievementsWnd&) = delete;

    // Images, texts and borders of the slots from the records as they are now.
    void refresh(const Achievements& achievements);
    void btnAchievLeftPressed();
    void btnAchievRightPressed();
    // The mark of the page in view lit, the others dark; all dark while the page is invisible.
    void updatePageMarks();

    VX::UIWidget* getWidget() const { return mWidget; }
    VX::UIScrollArea* getScrollArea() const { return mScrollArea; }
    AE::ISceneNode* getSlotsNode() const { return mSlots; }
    int getPageCount() const { return mPageCount; }

private:
    void buildSlots(const Achievements& achievements);
    void setUpScrollArea(const VX::Vector2<float>& position);

    VX::UIWidget* mWidget = nullptr;
    VX::UIScrollArea* mScrollArea = nullptr;
    AE::ISceneNode* mSlots = nullptr;
    VX::Vector2<float> mPageSize;
    int mPageCount = 0;
    std::array<AE::ISceneNode*, kPageMarks> mMarks{};
};
