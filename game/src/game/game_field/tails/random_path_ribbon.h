#pragma once
// A comet: a ribbon flying along a random smooth path through a few points between its start and
// its target, fastest at both ends, with up to four particle effects (below and over the ribbon
// while it flies, one where it starts, one where it arrives).
// Random: its path, duration and effects' start from the thread's stream; its effects after the
// start from a stream of its own once it has one (useOwnRandom).
//
// Ownership: the tail owns its sprite (given back to the sprite manager), strip, path animation and
// effects (handed back to the particle system); its parameter set is not owned. Without a sprite
// manager the ribbon has no sprite and without a particle system no effects; it still flies.
// Errors: a missing sprite description is fatal (the sprite manager's); a missing effect is left out.
// Thread: main thread.
#include "core/color.h"
#include "game/game_field/tails/custom_tail.h"
#include "particles/timed_value_interval.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX {
class Animation;
class ParticleFX;
class RibbonStrip;
class Sprite;
} // namespace VX

class RandomPathRibbonParametres : public ICustomTailParametres
{
public:
    std::string getTypeName() const override { return "RandomPathRibbonParametres"; }
    // The "Rib..." level parameters; the colour stays as it was.
    void load(const pugi::xml_node& element) override;
    ICustomTail* createTail() const override;

    // Path points 1 to 5, 20 segments and additive blending always.
    void setParametres(const std::string& spriteFile, float minDuration, float maxDuration, float minDepthVariance,
                       float maxDepthVariance, float minAnimationSpeed, float maxAnimationSpeed, const std::string& spriteTable,
                       const std::string& belowParticles, const std::string& overParticles,
                       const std::string& afterFinishParticles, const std::string& beforeStartParticles, float emitCoef,
                       float minLengthVariance, float maxLengthVariance, float width, const VX::Color& color);
    // The comet every element uses unless its level says otherwise.
    void setCometDefaults(const VX::Color& color);

    std::int32_t mMinPathPoints = 0;
    std::int32_t mMaxPathPoints = 0;
    float mMinDuration = 0.0f;
    float mMaxDuration = 0.0f;
    float mMinDepthVariance = 0.0f;
    float mMaxDepthVariance = 0.0f;
    float mMinLengthVariance = 0.0f;
    float mMaxLengthVariance = 0.0f;
    float mMinAnimationSpeed = 0.0f;
    float mMaxAnimationSpeed = 0.0f;
    float mRibbonEmitCoef = 0.0f;
    std::int32_t mRibbonSegmentsCount = 0;
    std::int32_t mBlendMode = 0;
    float mWidth = 0.0f;
    VX::Color mColor;
    std::string mSpriteFile;
    std::string mSpriteTable;
    std::string mBelowRibbonParticles;
    std::string mOverRibbonParticles;
    std::string mAfterFinishParticles;
    std::string mBeforeStartParticles;
};

class RandomPathRibbon : public ICustomTail
{
public:
    explicit RandomPathRibbon(const RandomPathRibbonParametres& parametres);
    ~RandomPathRibbon() override;
    RandomPathRibbon(const RandomPathRibbon&) = delete;
    RandomPathRibbon& operator=(const RandomPathRibbon&) = delete;

    // Builds a new path from `from` to `to` and sets off.
    void start(VX::Vector2<float> from, VX::Vector2<float> to) override;
    void update(float dt) override;
    void draw() override;
    bool isArrived() const override;
    // Arrived, the ribbon drawn in to a point and the start and arrival effects over.
    bool isFinished() const override;
    VX::Vector2<float> getHeadPosition() const override;

    // The ribbon and the effects' particles take the colour (the particles keep their alphas).
    void setColor(const VX::Color& color);
    // Fades the ribbon and the effects; the stored colour stays.
    void setAlpha(float alpha);
    // From now on its flight's particles are drawn from a stream of its own from `seed`, not the
    // thread's; its path and duration still come from the thread's at the start. A flight started
    // again from the same thread state, seed, point count and places flies the same.
    void useOwnRandom(std::uint32_t seed);
    // The intermediate points of its paths, drawn at its making: a flight flown again takes the
    // count it flew with. Takes effect at the next start.
    void setPathPointsCount(std::int32_t count);

    enum Effect
    {
        Below,
        Over,
        AfterFinish,
        BeforeStart,
        EffectCount
    };

    const RandomPathRibbonParametres& mParametres;
    VX::Sprite* mSprite = nullptr;
    std::unique_ptr<VX::RibbonStrip> mStrip;
    VX::ParticleFX* mEffects[EffectCount] = {};
    std::unique_ptr<VX::Animation> mAnimation;
    // The colour curves of each effect's emitters as made, the times setColor keeps.
    std::vector<VX::TimedValueInterval<VX::Color>> mSavedColors[EffectCount];
    std::int32_t mPathPointsCount = 0;
    float mDuration = 0.0f;
    float mSpeedFactor = 1.0f;
    VX::Color mColor;
    bool mFinishedSoundPlayed = false;
    std::vector<VX::Vector2<float>> mPath;
    bool mOwnRandom = false;
    std::uint32_t mRandomState = 0; // its own stream, with mOwnRandom

private:
    void makePathAnimation();
};
