#pragma once
// One comet of the combo system: it flies from a destroyed chip over the bottom of the field to
// the combo indicator, and on arrival adds its fire amount to the indicator's progress target.
// The combo system makes ten once and recycles them.
//
// Ownership: owns its trail (sprite, ribbon, head effect), flight and arrival effect (handed back
// to the particle system); the combo system is not owned.
// Errors: a sprite that cannot be made is logged; that comet has no ribbon and no effects, and
// still flies and delivers its fire.
// Threads: main thread.
#include "core/vector2.h"
#include "game/game_field/effects/fire_trail.h"

#include <memory>

namespace VX {
class Animation;
class ParticleFX;
}
class ComboSystem;

class FireBonusRibbon : public FireTrail
{
public:
    explicit FireBonusRibbon(ComboSystem* owner);
    ~FireBonusRibbon();
    FireBonusRibbon(const FireBonusRibbon&) = delete;
    FireBonusRibbon& operator=(const FireBonusRibbon&) = delete;

    // Flies from `point` carrying `amount` of fire.
    void start(VX::Vector2<float> point, float amount);
    void update(float dt, float alpha);
    void draw();
    // Arrived, its ribbon gathered and its arrival effect played out: free for another flight.
    bool isDone() const;
    VX::Vector2<float> getHeadPosition() const;

    // The flight's way points after the start (screen points of the layout): under the field, then
    // up into the indicator's medallion (the scene "combo_mode_indicator_xml" places it).
    static constexpr VX::Vector2<float> kWayPoints[4] = {{877.0f, 738.0f}, {726.0f, 878.0f}, {463.0f, 892.0f},
                                                         {365.0f, 540.0f}};

    ComboSystem* mOwner;
    VX::ParticleFX* mArrivalEffect = nullptr;
    std::unique_ptr<VX::Animation> mAnimation;
    float mMv = 0.0f;
    float mFireAmount = 0.0f;
    // Where the flight stands without a ribbon to carry the head.
    VX::Vector2<float> mHead;
    bool mDelivered = false;
};
