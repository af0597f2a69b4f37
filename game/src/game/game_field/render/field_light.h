#pragma once
// The lights that brighten the chips' light layers: a light that follows the mouse cursor, a
// bright band that sweeps diagonally across the field every 15 seconds, and coloured point lights
// that chip drawables and the fire rush add and remove. A light says whether it may reach a point
// and what it adds there; the list (field_light_list.h) sums the lights reaching a point.
//
// Colours are VX::Color (ARGB); positions and distances are virtual-screen units. A light reaches
// a little further than its radius or band (0.6 cell widths) so it also touches the corners of
// sprites whose centre lies just outside.
// Ownership: a light belongs to the list it was added to, which gives it the field.
// Threads: main thread only.
#include "core/color.h"
#include "core/vector2.h"

class FieldLightList;

class FieldLight
{
public:
    virtual ~FieldLight() = default;
    // Whether the light may contribute at the point.
    virtual bool touches(const VX::Vector2<float>& point) const;
    virtual VX::Color colorAt(const VX::Vector2<float>& point) const;
    virtual void update(float dt);

    FieldLightList* mList = nullptr;

protected:
    // The reach beyond the radius: 0.6 of the field's cell width.
    float extraReach() const;
};

// White light with a linear fall-off over its radius, following the mouse.
class FieldCursorLight : public FieldLight
{
public:
    bool touches(const VX::Vector2<float>& point) const override;
    VX::Color colorAt(const VX::Vector2<float>& point) const override;
    // Follows the mouse in virtual coordinates, which it also writes back into the mouse record.
    void update(float dt) override;

    VX::Vector2<float> mPosition;
    float mRadius = 190.0f;
    float mRadiusSquared = 36100.0f;
};

// A white band crossing the field from its top-left to its bottom-right corner in the sweep time,
// once per period; it touches nothing between sweeps.
class FieldFlashingLight : public FieldLight
{
public:
    FieldFlashingLight();
    bool touches(const VX::Vector2<float>& point) const override;
    VX::Color colorAt(const VX::Vector2<float>& point) const override;
    void update(float dt) override;

    VX::Vector2<float> mPosition;
    VX::Vector2<float> mDirection;
    float mBandWidth = 100.0f;
    float mBandWidthSquared = 10000.0f;
    float mPeriod = 15.0f;
    float mSweepTime = 0.5f;
    float mTimer = 0.0f;
};

// A coloured point light; its owner changes colour, radius and position at will and keeps the
// radius and its square in step.
class FieldPointColorLight : public FieldLight
{
public:
    FieldPointColorLight(float radius, VX::Color color, VX::Vector2<float> position = {});
    bool touches(const VX::Vector2<float>& point) const override;
    VX::Color colorAt(const VX::Vector2<float>& point) const override;
    void setRadius(float radius)
    {
        mRadius = radius;
        mRadiusSquared = radius * radius;
    }

    float mRadius;
    float mRadiusSquared;
    VX::Vector2<float> mPosition;
    VX::Color mColor;
};
