#pragma once
// The ratings page of the achievements, ratings and statistics window: one top table at a time,
// chosen by the command "showTop:<index>". Its scene widget's scene holds "mode_caption" (the
// table's name), the ribbons "/s_reitingi_nagradi_podgotov_psd/top1..4/lenta" (the one of the
// shown table lit) and the rows "player<n>" / "score<n>" from n = 1; records without a row are
// not shown. An index outside the tables, or a page without a scene, changes nothing.
// Ownership: the widget belongs to the window's tree. Thread: main thread.
#include <cstdint>

namespace VX {
class UIWidget;
}

class RatingsWnd
{
public:
    static constexpr int kTables = 4;

    explicit RatingsWnd(VX::UIWidget* page);

    void showTop(std::int32_t index);
    VX::UIWidget* getWidget() const { return mWidget; }

private:
    VX::UIWidget* mWidget = nullptr;
};
