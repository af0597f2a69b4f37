/*
 * Flies a ribbon along a sine wave to its target in a set time. The constructor cuts the flying
 * time into equal frames, start writes the wave's points into the animation's keys and sets the
 * clock going, and update moves the animation and then the strip bound to it. The flight is over
 * when the animation has finished and the strip has collapsed. Saving and loading carry the keys,
 * clock, trail and head, so a loaded tail goes on without a call to start.
 */
#include "game/game_field/tails/sin_wave_ribbon.h"

#include "game/game_field/level_parameters.h"
#include "game/game_field/tails/tail_support.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "render/animation.h"
#include "render/ribbon_strip.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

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
    // Ten equal frames add up to mFlyingTime, and the zero-length one after them holds the
    // target's key: a flying time of 2 gives ten frames of 0.2.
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
        // Divided by nine, not ten, so that the ten points reach from 0 to 1 with both ends
        // included.
        const float u = float(i) / float(kWavePoints - 1);
        const float variance = tail_support::randomBetween(mParametres.mDepthSinVarMin, mParametres.mDepthSinVarMax);
        // mSinParts counts half waves: 1 makes a single arch, 2 a full wave. Being whole, it
        // brings the wave back to about zero at the last point.
        const float wave = std::sin(float(mParametres.mSinParts) * 3.1415925f * u);
        // Over a distance of 100, a depth of 0.2 with a variance of 0.05 puts a crest 25 to the
        // side.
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

namespace {

// Also passed for the wave, whose size load then checks for exactly eleven points.
constexpr std::size_t kMostTrailPoints = 1000;

bool finite(const VX::Vector2<float>& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

void savePoints(SaveGameOutputSerializer& out, const char* name, const std::vector<VX::Vector2<float>>& points)
{
    out.saveEntries(name, points.size(),
                    [&](std::size_t i, const std::string& entry) { out.saveVector2(entry.c_str(), points[i]); });
}

// False when the list is missing or a point does not read as a finite one.
bool loadPoints(SaveGameInputSerializer& in, const char* name, std::vector<VX::Vector2<float>>& points)
{
    bool whole = true;
    const int missing = in.loadEntries(
        name, kMostTrailPoints, [&](std::size_t size) { points.assign(size, {}); },
        [&](std::size_t i, const std::string& entry) {
            // The read stands first in the condition, so a point is still read after a bad one,
            // while whole stays false from then on.
            whole = in.loadVector2(entry.c_str(), points[i]) == 0 && finite(points[i]) && whole;
        });
    return missing == 0 && whole;
}

} // namespace

int SinWaveRibbon::save(SaveGameOutputSerializer& out)
{
    std::vector<VX::Vector2<float>> wave;
    for (unsigned i = 0; i <= unsigned(kWavePoints); ++i)
        wave.push_back(mAnimation->getKeyValue<VX::Vector2<float>>("pos", i));
    savePoints(out, "mWave", wave);
    // A landed ribbon's clock runs on past its flight; the save holds where the flight stands.
    out.saveFloat("mTime", std::min(mAnimation->mTime, mAnimation->getTotalLength()));
    out.saveBool("mPlaying", mAnimation->mPlaying);
    savePoints(out, "mTrail", mStrip->getPoints());
    return out.saveVector2("mHead", mStrip->mHead);
}

int SinWaveRibbon::load(SaveGameInputSerializer& in)
{
    std::vector<VX::Vector2<float>> wave, trail;
    float time = 0.0f;
    bool playing = false;
    VX::Vector2<float> head;
    if (!loadPoints(in, "mWave", wave) || wave.size() != std::size_t(kWavePoints) + 1 || in.loadFloat("mTime", time) != 0 ||
        !std::isfinite(time) || in.loadBool("mPlaying", playing) != 0 || !loadPoints(in, "mTrail", trail) ||
        in.loadVector2("mHead", head) != 0 || !finite(head))
        return 1;
    // The last step that can refuse, so it comes before the animation is written; a failure leaves
    // the keys and clock as they were.
    if (!mStrip->restore(trail, head))
        return 1;
    for (unsigned i = 0; i < wave.size(); ++i)
        mAnimation->getKeyValue<VX::Vector2<float>>("pos", i) = wave[i];
    // Keeps the clock within this tail's own flight: with a length of 1.0, a saved 1.5 becomes
    // 1.0. NaN would pass through clamp, hence the finite check above.
    mAnimation->mTime = std::clamp(time, 0.0f, mAnimation->getTotalLength());
    mAnimation->mPlaying = playing;
    return 0;
}
