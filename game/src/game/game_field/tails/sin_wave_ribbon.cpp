#include "game/game_field/tails/sin_wave_ribbon.h"

#include "game/game_field/level_parameters.h"
#include "game/game_field/tails/tail_support.h"
#include "render/animation.h"
#include "render/ribbon_strip.h"

#include <pugixml.hpp>

#include <cmath>

void SinWaveRibbonParametres::load(const pugi::xml_node& element)
{
    mFlyingTime = LevelParameters::getFloat(element, "RibbonFlyingTime");
    mDepthSin = LevelParameters::getFloat(element, "RibbonDepthSin");
    mSinParts = LevelParameters::getInt(element, "RibbonSinParts");
    mDepthSinVarMin = LevelParameters::getFloat(element, "RibbonDepthSinVarMin");
    mDepthSinVarMax = LevelParameters::getFloat(element, "RibbonDepthSinVarMax");
    mSpriteFile = LevelParameters::getString(element, "RibbonSpriteFile");
    mSpriteTable = LevelParameters::getString(element, "RibbonSpriteTable");
}

ICustomTail* SinWaveRibbonParametres::createTail() const { return new SinWaveRibbon(*this); }

SinWaveRibbon::SinWaveRibbon(const SinWaveRibbonParametres& parametres) : mParametres(parametres)
{
    mSprite = tail_support::createSprite(mParametres.mSpriteFile, mParametres.mSpriteTable);
    mStrip = std::make_unique<VX::RibbonStrip>(mSprite, 0.01f, 45, VX::Vector2<float>());
    mAnimation = std::make_unique<VX::Animation>();
    mStrip->bindAnimation(*mAnimation);
    for (int i = 0; i < kWavePoints; ++i)
        mAnimation->addFrame(mParametres.mFlyingTime / float(kWavePoints));
    mAnimation->addFrame(0.0f);
    mAnimation->mLooped = false;
    mAnimation->mPlaying = false;
    mAnimation->enableSmoothing();
}

SinWaveRibbon::~SinWaveRibbon()
{
    mStrip.reset();
    tail_support::destroySprite(mSprite);
}

void SinWaveRibbon::start(VX::Vector2<float> from, VX::Vector2<float> to)
{
    const VX::Vector2<float> d = to - from;
    // The perpendicular is left unnormalised: the wave grows with the distance.
    const VX::Vector2<float> across(d.y, -d.x);
    for (int i = 0; i < kWavePoints; ++i)
    {
        const float u = float(i) / float(kWavePoints - 1);
        const float variance = tail_support::randomBetween(mParametres.mDepthSinVarMin, mParametres.mDepthSinVarMax);
        const float wave = std::sin(float(mParametres.mSinParts) * 3.1415925f * u);
        mAnimation->getKeyValue<VX::Vector2<float>>("pos", unsigned(i)) =
            from + d * u + across * (wave * (mParametres.mDepthSin + variance));
    }
    mAnimation->getKeyValue<VX::Vector2<float>>("pos", kWavePoints) = to;
    mAnimation->mTime = 0.0f;
    mAnimation->mPlaying = true;
    mStrip->reset(from);
}

void SinWaveRibbon::update(float dt)
{
    mAnimation->update(dt);
    mStrip->update(dt);
}

void SinWaveRibbon::draw() { mStrip->draw(); }

bool SinWaveRibbon::isArrived() const { return mAnimation->isFinished(); }

bool SinWaveRibbon::isFinished() const { return mAnimation->isFinished() && mStrip->isCollapsed(); }

VX::Vector2<float> SinWaveRibbon::getHeadPosition() const { return mStrip->mHead; }
