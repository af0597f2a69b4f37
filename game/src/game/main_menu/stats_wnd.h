#pragma once
// The statistics page of the achievements, ratings and statistics window: the profile's rank
// (image, name, a bar of the way to the next rank and the points still missing) and its totals
// (points, time played as hours:minutes, chips, bonuses, rush modes). Its scene widget's scene
// holds the nodes of those names (see fill); a missing node skips its detail.
// Ownership: the widget belongs to the window's tree. Thread: main thread.
#include "core/string_utils.h"

namespace VX {
class UIWidget;
}
class TotalStats;

class StatsWnd
{
public:
    explicit StatsWnd(VX::UIWidget* page);

    // Makes the page visible and writes the totals into its scene.
    void fill(const TotalStats& totals);
    VX::UIWidget* getWidget() const { return mWidget; }

    // Whole hours and minutes of the seconds, each of at least two digits: "01:02", "100:00".
    static VX::WString formatGameTime(float seconds);

private:
    VX::UIWidget* mWidget = nullptr;
};
