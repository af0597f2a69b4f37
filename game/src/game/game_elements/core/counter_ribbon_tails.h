#pragma once
// Comets that turn what is left of a level limit into points at the level's end. A run launches up
// to 20 comets one after another from the top of the screen over the field to the scores panel;
// each comet that arrives adds its share of the points to the field's score. The move limit and the
// level timer each own one and launch it once per level end.
//
// Ownership: owns its comets (sprites through the sprite manager, strips, heads through the particle
// system, animations). Missing sprite, effect or sound managers leave the comets unseen and silent;
// they still fly and give points.
// Thread: main thread.
#include "core/color.h"
#include "core/vector2.h"

#include <memory>
#include <vector>

namespace VX {
class Animation;
class ParticleFX;
class RibbonStrip;
class Sprite;
} // namespace VX

class ElementHost;

class CounterRibbonTails
{
public:
    static constexpr int kCometCount = 20;

    struct Comet
    {
        Comet(const VX::Color& color);
        ~Comet();
        Comet(const Comet&) = delete;
        Comet& operator=(const Comet&) = delete;

        VX::Sprite* sprite = nullptr;
        std::unique_ptr<VX::RibbonStrip> strip;
        VX::ParticleFX* head = nullptr;
        std::unique_ptr<VX::Animation> animation;
        bool active = false;
        bool pointsGiven = false;
    };

    CounterRibbonTails(const VX::Color& color, ElementHost* owner);
    ~CounterRibbonTails();
    CounterRibbonTails(const CounterRibbonTails&) = delete;
    CounterRibbonTails& operator=(const CounterRibbonTails&) = delete;

    // Counts from `start` toward `end` with min(count, 20) comets over `duration` seconds; each
    // arriving comet adds truncate(-step x pointsPerUnit) points. Nothing for a count below 1.
    void launch(float start, float end, int count, float duration, float pointsPerUnit);
    // The value counted so far (start plus one step per comet gone); 0 before the first launch.
    float update(float dt);
    void draw();

    const std::vector<Comet*>& launched() const { return mLaunched; }
    float interval() const { return mInterval; }
    float step() const { return mStep; }

private:
    void launchNext();

    ElementHost* mOwner;
    std::vector<std::unique_ptr<Comet>> mPool;
    std::vector<Comet*> mLaunched;
    float mStartValue = 0.0f;
    float mEndValue = 0.0f;
    float mCurrentValue = 0.0f;
    float mStep = 0.0f;
    float mInterval = 0.0f;
    float mPointsPerUnit = 0.0f;
    float mTimer = 0.0f;
    int mLastLaunched = -1;
};
