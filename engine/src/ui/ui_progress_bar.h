#pragma once
// A value between 0 and 1 shown by cropping a bar sprite and placing a thumb sprite along a track,
// and set by dragging. It is both a progress display (game code calls setValue) and the scroll bar
// of a UIScrollArea.
//
// The bar and the thumb are UISprite widgets named by the description's `bar` and `thumb`, looked
// up among the progress bar and its descendants at the first update after a name was set; the
// track length (the bar's content size along the axis minus both offsets) is measured once. A
// kinetic bar eases its value toward the target that setValue gives it.
//
// Description keys after the common keys: bar, lrOffsets, thumb, orientation (0 horizontal),
// kinetic, kineticSpeed, step (the scroll area's wheel step), locked (no dragging).
// Ownership: bar and thumb belong to the tree. Threads: widget tree.
#include "core/rect.h"
#include "ui/ui_widget.h"

namespace VX {

class UISprite;

class UIProgressBar : public UIWidget
{
public:
    UIProgressBar(const std::string& name, UIWidget* parent) : UIWidget(name, parent) {}

    static UIWidget* create(LuaScript& script, const std::string& id, UIWidget* parent);

    // A held left button starts a drag (and captures) unless the bar is locked; anything else
    // ends it (and releases). Always 0.
    std::int32_t processMessage(std::uint32_t message) override;
    std::int32_t getType() const override { return kProgressBar; }
    void onUpdate(float dt) override;
    void load(LuaScript& script) override;

    // Clamped to 0..1: the target of a kinetic bar, the value of any other.
    void setValue(float value);
    // Clamped to 0..1: the value at once (and the target of a kinetic bar).
    void setValueImmediately(float value);
    // Where the bar is heading: the target of a kinetic bar, the value of any other.
    float getDestination() const { return mKinetic ? mTarget : mValue; }
    bool isVertical() const { return mVertical != 0; }

    std::string mBarName;
    UISprite* mBar = nullptr;
    bool mBarLookedUp = false;
    Rect mBarBase;
    Vector2<float> mBarBaseSize;
    float mValue = 0.0f;
    float mTarget = 0.0f;
    bool mKinetic = false;
    float mKineticSpeed = 10.0f;
    Vector2<float> mOffsets;
    std::string mThumbName;
    UISprite* mThumb = nullptr;
    bool mThumbLookedUp = false;
    bool mDragging = false;
    float mTrackLength = -1.0f;
    std::int32_t mVertical = 0;
    float mStep = 0.15f;
    bool mLocked = false;

private:
    float along(const Vector2<float>& v) const { return isVertical() ? v.y : v.x; }
    UISprite* findSprite(const std::string& name);
    void placeBar();
    void placeThumb();
};

} // namespace VX
