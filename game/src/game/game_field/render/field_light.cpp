/*
 * Works out where the lights are, whether they may reach a point and how much colour they add
 * there. update moves the cursor light and the band, touches makes the first selection, and
 * colorAt gives the amount, which falls to zero at the edge of the radius or band. The selection
 * is wider than the fall-off, so a light can pass touches and still add nothing.
 */
#include "game/game_field/render/field_light.h"

#include "core/config_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/field_light_list.h"
#include "input/input_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

float lengthSquared(VX::Vector2<float> v) { return v.x * v.x + v.y * v.y; }

// A level 0..1 as the colour channel the lights add: times 255, truncated.
std::uint8_t channelLevel(float level) { return std::uint8_t(std::clamp(level, 0.0f, 1.0f) * 255.0f); }

VX::Color grey(std::uint8_t level) { return VX::Color::fromBytes(level, level, level, level); }

} // namespace

bool FieldLight::touches(const VX::Vector2<float>&) const { return false; }

VX::Color FieldLight::colorAt(const VX::Vector2<float>&) const { return VX::Color(); }

void FieldLight::update(float) {}

float FieldLight::extraReach() const
{
    // A light outside a list has no field and so no extra reach.
    const GameField* field = mList ? mList->getField() : nullptr;
    return 0.6f * (field ? field->mCellWidth : 0.0f);
}

// ---- Cursor

bool FieldCursorLight::touches(const VX::Vector2<float>& point) const
{
    return std::sqrt(lengthSquared(point - mPosition)) < extraReach() + mRadius;
}

VX::Color FieldCursorLight::colorAt(const VX::Vector2<float>& point) const
{
    // Clamping the squared ratio keeps the level from going negative past the radius. At distance
    // 95 with radius 190, t is 0.25, its root 0.5 and the level 127.
    const float t = std::clamp(lengthSquared(point - mPosition) / mRadiusSquared, 0.0f, 1.0f);
    return grey(channelLevel(1.0f - std::sqrt(t)));
}

void FieldCursorLight::update(float)
{
    VX::InputManager* input = VX::InputManager::getSingletonPtr();
    VX::MouseDevice* mouse = input ? input->getMouse() : nullptr;
    if (!mouse)
        return;
    std::int32_t x = 0;
    std::int32_t y = 0;
    VX::screenToVirtual(mouse->getX(), mouse->getY(), x, y);
    mouse->setVirtualPosition(x, y);
    mPosition = VX::Vector2<float>(float(x), float(y));
}

// ---- Flashing band

FieldFlashingLight::FieldFlashingLight()
{
    // Unit length makes the dot products below distances along the diagonal.
    const float inverseLength = 1.0f / std::sqrt(2.0f);
    mDirection = VX::Vector2<float>(inverseLength, inverseLength);
}

bool FieldFlashingLight::touches(const VX::Vector2<float>& point) const
{
    if (mTimer > mSweepTime)
        return false;
    const VX::Vector2<float> offset = mPosition - point;
    // Signed on purpose: points behind the band pass here and get nothing from colorAt.
    return mDirection.x * offset.x + mDirection.y * offset.y < extraReach() + mBandWidth;
}

VX::Color FieldFlashingLight::colorAt(const VX::Vector2<float>& point) const
{
    const VX::Vector2<float> offset = mPosition - point;
    const float distance = std::fabs(mDirection.x * offset.x + mDirection.y * offset.y);
    // The root makes the light drop steeply near the centre line: at 25 of 100 units t is 0.25 and
    // the level is already down to 127.
    const float t = std::clamp(distance / mBandWidth, 0.0f, 1.0f);
    return grey(channelLevel(1.0f - std::sqrt(t)));
}

void FieldFlashingLight::update(float dt)
{
    const GameField* field = mList ? mList->getField() : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    if (grid) {
        const float w = field->mCellWidth;
        const float h = field->mCellHeight;
        // Row 0 lies above the sweep: the start is one cell height down, and the end counts one
        // row more than gridHeight to match.
        const VX::Vector2<float> start(float(grid->mGridOffsetX), float(grid->mGridOffsetY) + h);
        const VX::Vector2<float> end(float(grid->mGridOffsetX) + w * float(field->gridWidth),
                                     float(grid->mGridOffsetY) + h * float(field->gridHeight + 1));
        const float progress = std::min(mTimer / mSweepTime, 1.0f);
        mPosition = start + (end - start) * progress;
    }
    // The position above uses the timer from before this step. Once past the period the timer
    // restarts at dt, which begins the next sweep.
    if (mTimer > mPeriod)
        mTimer = 0.0f;
    mTimer += dt;
}

// ---- Point light

FieldPointColorLight::FieldPointColorLight(float radius, VX::Color color, VX::Vector2<float> position)
    : mRadius(radius), mRadiusSquared(radius * radius), mPosition(position), mColor(color)
{
}

bool FieldPointColorLight::touches(const VX::Vector2<float>& point) const
{
    return std::sqrt(lengthSquared(point - mPosition)) < extraReach() + mRadius;
}

VX::Color FieldPointColorLight::colorAt(const VX::Vector2<float>& point) const
{
    const float t = std::clamp(lengthSquared(point - mPosition) / mRadiusSquared, 0.0f, 1.0f);
    // t is a squared ratio, so the power 0.8 acts as 1.6 on the distance. At half the radius t is
    // 0.25 and the level 170; a channel of 255 then gives 170 * 255 >> 8 = 169.
    const unsigned level = channelLevel(1.0f - std::pow(t, 0.8f));
    const auto scaled = [level](std::uint8_t channel) { return std::uint8_t((level * channel) >> 8); };
    return VX::Color::fromBytes(scaled(mColor.r()), scaled(mColor.g()), scaled(mColor.b()), scaled(mColor.a()));
}
