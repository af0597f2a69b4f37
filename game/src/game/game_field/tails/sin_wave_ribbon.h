#pragma once
// A ribbon flying along a sine wave from its start to its target in a fixed time.
//
// A save holds the flight as it stands (the wave's points, its clock and the trail), so that a
// continued game shows the ribbon where it was, on the same wave; damaged values leave it as it is.
// Ownership: the tail owns its sprite (given back to the sprite manager), strip and path
// animation, and a copy of its parameter set. Without a sprite manager it has no sprite.
// Errors: a missing sprite description is fatal (the sprite manager's).
// Thread: main thread.
#include "game/game_field/tails/custom_tail.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX {
class Animation;
class RibbonStrip;
class Sprite;
} // namespace VX

class SaveGameInputSerializer;
class SaveGameOutputSerializer;

class SinWaveRibbonParametres : public ICustomTailParametres
{
public:
    // The "Ribbon..." level parameters.
    void load(const pugi::xml_node& element) override;
    ICustomTail* createTail() const override;

    float mFlyingTime = 0.0f;
    float mDepthSin = 10.0f;
    std::int32_t mSinParts = 0;
    float mDepthSinVarMin = 0.0f;
    float mDepthSinVarMax = 0.0f;
    std::string mSpriteFile;
    std::string mSpriteTable;
};

class SinWaveRibbon : public ICustomTail
{
public:
    static constexpr int kWavePoints = 10;

    explicit SinWaveRibbon(const SinWaveRibbonParametres& parametres);
    ~SinWaveRibbon() override;
    SinWaveRibbon(const SinWaveRibbon&) = delete;
    SinWaveRibbon& operator=(const SinWaveRibbon&) = delete;

    void start(VX::Vector2<float> from, VX::Vector2<float> to) override;
    void update(float dt) override;
    void draw() override;
    bool isArrived() const override;
    bool isFinished() const override;
    VX::Vector2<float> getHeadPosition() const override;
    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);

    SinWaveRibbonParametres mParametres;
    VX::Sprite* mSprite = nullptr;
    std::unique_ptr<VX::RibbonStrip> mStrip;
    std::unique_ptr<VX::Animation> mAnimation;
};
