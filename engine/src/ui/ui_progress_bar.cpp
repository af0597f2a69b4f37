#include "ui/ui_progress_bar.h"

#include "render/fast_sprite.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_script_keys.h"
#include "ui/ui_sprite.h"

#include <algorithm>
#include <cmath>

namespace VX {

UIWidget* UIProgressBar::create(LuaScript&, const std::string& id, UIWidget* parent)
{
    return new UIProgressBar(id, parent);
}

void UIProgressBar::load(LuaScript& script)
{
    loadCommonProperties(script);
    // A new name is looked up again at the next update.
    if (readKey(script, "bar", mBarName))
        mBarLookedUp = false;
    readKey(script, "lrOffsets", mOffsets);
    if (readKey(script, "thumb", mThumbName))
        mThumbLookedUp = false;
    readKey(script, "orientation", mVertical);
    readFlag(script, "kinetic", mKinetic);
    readKey(script, "kineticSpeed", mKineticSpeed);
    readKey(script, "step", mStep);
    readFlag(script, "locked", mLocked);
}

void UIProgressBar::setValue(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (mKinetic)
        mTarget = value;
    else
        mValue = value;
}

void UIProgressBar::setValueImmediately(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (mKinetic)
        mTarget = value;
    mValue = value;
}

std::int32_t UIProgressBar::processMessage(std::uint32_t message)
{
    UIManager* manager = UIManager::getSingleton();
    // The press itself takes the bar: in a slow frame the pointer may already be off the track
    // and the thumb by the first frame the button is held.
    const std::uint32_t kind = message & 0xFFFF;
    if ((kind == UIPCController::kLeftDown || kind == UIPCController::kLeftHeld) && !mLocked) {
        mDragging = true;
        manager->captureWidget(this);
    } else {
        mDragging = false;
        manager->releaseWidget(this);
    }
    return 0;
}

UISprite* UIProgressBar::findSprite(const std::string& name)
{
    UIWidget* found = findChild(name);
    return found && found->getType() == kSprite ? static_cast<UISprite*>(found) : nullptr;
}

void UIProgressBar::onUpdate(float dt)
{
    // Found before the track is measured from the bar: a bar's first update (a window built as it
    // opens) places its fill and thumb at the value as every later one does, not at the start.
    if (!mBarLookedUp) {
        mBarLookedUp = true;
        mBar = findSprite(mBarName);
        if (mBar && mBar->mSprite) {
            mBarBase = mBar->mSprite->getSrcRect();
            mBarBaseSize = mBar->mSprite->mSize;
        }
    }
    if (!mThumbLookedUp) {
        mThumbLookedUp = true;
        mThumb = findSprite(mThumbName);
    }
    if (mTrackLength < 0.0f && mBar)
        mTrackLength = along(mBar->getContentSize()) - mOffsets.x - mOffsets.y;
    if (mKinetic) {
        const float d = mTarget - mValue;
        const float track = std::fabs(mTrackLength) <= 1.1920929e-7f ? 1e-10f : mTrackLength;
        const float step = d * (mKineticSpeed * 500.0f * std::max(d * d / track, 0.02f)) * dt;
        // Toward the target and never past it: a long frame would otherwise swing the bar round it.
        mValue += std::fabs(step) < std::fabs(d) ? step : d;
    }
    if (mDragging && mTrackLength > 0.0f) {
        const float origin = along((mBar ? static_cast<UIWidget*>(mBar) : this)->getAbsolutePosition());
        const float x = along(UIManager::getSingleton()->getController()->mCursor) - origin;
        setValue(std::clamp(x, 0.0f, mTrackLength + origin) / mTrackLength);
    }
    placeBar();
    placeThumb();
}

void UIProgressBar::placeBar()
{
    if (!mBar || !mBar->mSprite)
        return;
    const float v = mValue, l = mOffsets.x, r = mOffsets.y;
    const Rect& b = mBarBase;
    FastSprite* sprite = mBar->mSprite;
    if (isVertical()) {
        sprite->mSize = Vector2<float>(mBarBaseSize.x, (mBarBaseSize.y - l - r) * v + l);
        sprite->setSrcRect(0, Rect(b.left, b.top, b.right, (b.bottom - b.top - l - r) * v + b.top + l));
    } else {
        sprite->mSize = Vector2<float>((mBarBaseSize.x - l - r) * v + l, mBarBaseSize.y);
        sprite->setSrcRect(0, Rect(b.left, b.top, (b.right - b.left - l - r) * v + b.left + l, b.bottom));
    }
}

void UIProgressBar::placeThumb()
{
    if (!mThumb)
        return;
    const Vector2<float> size = mThumb->getSize();
    const float half = (isVertical() ? size.y : size.x) / 2.0f;
    const float at = std::min(std::max(mValue * mTrackLength + mOffsets.x - half, mOffsets.x), mTrackLength - half);
    (isVertical() ? mThumb->mPosition.y : mThumb->mPosition.x) = at;
}

} // namespace VX
