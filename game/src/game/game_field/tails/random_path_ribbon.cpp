/*
 * Flies a ribbon from a start to a target over a few random bends. The constructor makes the
 * sprite, strip and effects and draws the number of bends; start fills the path animation's keys,
 * wakes the effects and picks the duration. Each update advances that animation at a varying
 * speed, then the strip bound to it, then places the effects by the strip's head. The animation
 * must hold one key per path point, start and target included, so it is made anew whenever the
 * number of bends changes.
 */
#include "game/game_field/tails/random_path_ribbon.h"

#include "core/random.h"
#include "game/game_field/level_parameters.h"
#include "game/game_field/tails/tail_support.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/animation.h"
#include "render/ribbon_strip.h"
#include "render/sprite.h"
#include "sound_system/sound_manager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

using tail_support::randomBetween;

namespace {

float lengthOf(VX::Vector2<float> v) { return std::hypot(v.x, v.y); }

} // namespace

// Replaces every field except mColor, so comet defaults set earlier leave only their colour
// behind.
void RandomPathRibbonParametres::load(const pugi::xml_node& element)
{
    mMinPathPoints = LevelParameters::getInt(element, "RibMinPathPoints");
    mMaxPathPoints = LevelParameters::getInt(element, "RibMaxPathPoints");
    mMinDuration = LevelParameters::getFloat(element, "RibMinDuration");
    mMaxDuration = LevelParameters::getFloat(element, "RibMaxDuration");
    mMinDepthVariance = LevelParameters::getFloat(element, "RibMinDepthVariance");
    mMaxDepthVariance = LevelParameters::getFloat(element, "RibMaxDepthVariance");
    mMinLengthVariance = LevelParameters::getFloat(element, "RibMinLengthVariance");
    mMaxLengthVariance = LevelParameters::getFloat(element, "RibMaxLengthVariance");
    mMinAnimationSpeed = LevelParameters::getFloat(element, "RibMinAnimationSpeed");
    mMaxAnimationSpeed = LevelParameters::getFloat(element, "RibMaxAnimationSpeed");
    mSpriteFile = LevelParameters::getString(element, "RibSpriteFile");
    mSpriteTable = LevelParameters::getString(element, "RibSpriteTable");
    mBelowRibbonParticles = LevelParameters::getString(element, "RibBelowRibbonParticles");
    mOverRibbonParticles = LevelParameters::getString(element, "RibOverRibbonParticles");
    mAfterFinishParticles = LevelParameters::getString(element, "RibAfterFinishParticles");
    mBeforeStartParticles = LevelParameters::getString(element, "RibBeforeStartParticles");
    mRibbonSegmentsCount = LevelParameters::getInt(element, "RibRibbonSegmentsCount");
    mRibbonEmitCoef = LevelParameters::getFloat(element, "RibRibbonEmitCoef");
    mBlendMode = LevelParameters::getInt(element, "RibBlendMode");
    mWidth = LevelParameters::getFloat(element, "RibWidth");
}

ICustomTail* RandomPathRibbonParametres::createTail() const { return new RandomPathRibbon(*this); }

void RandomPathRibbonParametres::setParametres(const std::string& spriteFile, float minDuration, float maxDuration,
                                               float minDepthVariance, float maxDepthVariance, float minAnimationSpeed,
                                               float maxAnimationSpeed, const std::string& spriteTable,
                                               const std::string& belowParticles, const std::string& overParticles,
                                               const std::string& afterFinishParticles,
                                               const std::string& beforeStartParticles, float emitCoef,
                                               float minLengthVariance, float maxLengthVariance, float width,
                                               const VX::Color& color)
{
    mSpriteFile = spriteFile;
    mMinDuration = minDuration;
    mMaxDuration = maxDuration;
    mMinDepthVariance = minDepthVariance;
    mMaxDepthVariance = maxDepthVariance;
    mMinAnimationSpeed = minAnimationSpeed;
    mMaxAnimationSpeed = maxAnimationSpeed;
    mSpriteTable = spriteTable;
    mBelowRibbonParticles = belowParticles;
    mOverRibbonParticles = overParticles;
    mAfterFinishParticles = afterFinishParticles;
    mBeforeStartParticles = beforeStartParticles;
    mRibbonEmitCoef = emitCoef;
    mMinLengthVariance = minLengthVariance;
    mMaxLengthVariance = maxLengthVariance;
    mWidth = width;
    mColor = color;
    // The upper bound is left out when the constructor draws the count, so 1 and 5 give one to
    // four bends.
    mMinPathPoints = 1;
    mMaxPathPoints = 5;
    mRibbonSegmentsCount = 20;
    mBlendMode = 2;
}

void RandomPathRibbonParametres::setCometDefaults(const VX::Color& color)
{
    setParametres("GameField_chips_sprites", 0.2f, 0.4f, -0.5f, 0.5f, 0.5f, 1.0f, "s_aa_test_ribbon_psd", "",
                  "kometa_golova_fx", "", "", 0.18f, -1.3f, 0.3f, 10.0f, color);
}

// The set is kept by reference: later changes to its ranges reach the next start or update, while
// sprite, effects and bend count are settled here.
RandomPathRibbon::RandomPathRibbon(const RandomPathRibbonParametres& parametres) : mParametres(parametres)
{
    mSprite = tail_support::createSprite(mParametres.mSpriteFile, mParametres.mSpriteTable);
    if (mSprite)
        mSprite->setSize({mSprite->getSize().x, mParametres.mWidth});
    mStrip = std::make_unique<VX::RibbonStrip>(mSprite, mParametres.mRibbonEmitCoef, mParametres.mRibbonSegmentsCount,
                                               VX::Vector2<float>());

    const std::string* names[EffectCount] = {&mParametres.mBelowRibbonParticles, &mParametres.mOverRibbonParticles,
                                             &mParametres.mAfterFinishParticles, &mParametres.mBeforeStartParticles};
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        for (int i = 0; i < EffectCount; ++i)
        {
            if (names[i]->empty())
                continue;
            mEffects[i] = particles->createFX(*names[i], false);
            if (!mEffects[i])
                continue;
            mEffects[i]->mActive = false;
            // Copied in emitter order, since setColor pairs each emitter with its saved curve by
            // index.
            for (const VX::ParticleEmitter* emitter : mEffects[i]->mParticleEmitters)
                mSavedColors[i].push_back(emitter->mParticleColor);
        }

    // From the minimum up to one less than the maximum; a range without room gives the minimum.
    const int spread = mParametres.mMaxPathPoints - mParametres.mMinPathPoints;
    // Without a spread no number is drawn. The floor of 0 leaves the path at least one frame,
    // which update divides by.
    mPathPointsCount = std::max(0, mParametres.mMinPathPoints + (spread > 0 ? VX::rand15() % spread : 0));
    makePathAnimation();
}

// Gives n bends n + 1 frames of length 1 and a closing frame of length 0 for the target's key:
// three bends make five keys and a total length of 4. The animation stands still until start.
void RandomPathRibbon::makePathAnimation()
{
    mAnimation = std::make_unique<VX::Animation>();
    mStrip->bindAnimation(*mAnimation);
    for (int i = 0; i <= mPathPointsCount; ++i)
        mAnimation->addFrame(1.0f);
    mAnimation->addFrame(0.0f);
    mAnimation->mLooped = false;
    mAnimation->mPlaying = false;
    mAnimation->enableSmoothing();
}

// Only update puts this state in force, so calling it before start doesn't change the path or
// duration that start draws.
void RandomPathRibbon::useOwnRandom(std::uint32_t seed)
{
    mOwnRandom = true;
    mRandomState = seed;
}

// A new count swaps in a stopped animation without a path, which would break off a flight under
// way; call it before start.
void RandomPathRibbon::setPathPointsCount(std::int32_t count)
{
    if (count == mPathPointsCount || count < 0)
        return;
    mPathPointsCount = count;
    makePathAnimation();
}

RandomPathRibbon::~RandomPathRibbon()
{
    // The strip was given the sprite, so it goes first.
    mStrip.reset();
    tail_support::destroySprite(mSprite);
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        for (VX::ParticleFX* effect : mEffects)
            if (effect)
                particles->releaseFX(effect);
}

// The colour goes back to the parameter set's, so one given through setColor must be given after
// this call.
void RandomPathRibbon::start(VX::Vector2<float> from, VX::Vector2<float> to)
{
    // The path and the duration come from the thread's stream: when a comet lands steers the game,
    // and the levels were tuned on the flights that stream deals.
    setColor(mParametres.mColor);
    mFinishedSoundPlayed = false;

    const VX::Vector2<float> d = to - from;
    const float length = lengthOf(d);
    // Short flights are widened, their points pushed away from the target.
    const float extra = std::max(0.0f, 300.0f - length);
    // The perpendicular is as long as length plus extra, so at least 300 unless the flight has no
    // length: a flight of 100 gives 100 * (200 / 100 + 1) = 300, one of 500 stays at 500. A depth
    // of 0.5 then bends the first by 150.
    const VX::Vector2<float> across = length > 0.0f ? VX::Vector2<float>(-d.y, d.x) * (extra / length + 1.0f)
                                                    : VX::Vector2<float>();
    const int n = mPathPointsCount;
    mPath.assign(1, from);
    float total = 0.0f;
    for (int k = 1; k <= n; ++k)
    {
        const float t = float(k) / float(n + 1);
        const float depth = randomBetween(mParametres.mMinDepthVariance, mParametres.mMaxDepthVariance);
        // Drawn for each point though only the last uses it; skipping the draw would shift the
        // numbers that follow and change the later points and the duration.
        const float stretch = randomBetween(mParametres.mMinLengthVariance, mParametres.mMaxLengthVariance);
        // With four bends and a stretch from -1.3 to 0.3, the last one lands between 0.8 - 0.325 =
        // 0.475 and 0.8 + 0.075 = 0.875 of the way, so it can fall behind the one before.
        const float s = t + (k == n ? stretch / float(n) : 0.0f);
        const VX::Vector2<float> base = from + d * s + across * depth;
        VX::Vector2<float> away = base - to;
        away.normalize();
        const VX::Vector2<float> point = base + away * extra;
        total += lengthOf(point - mPath.back());
        mPath.push_back(point);
    }
    mPath.push_back(to);
    // A path without bends (or of no length) flies at the straight flight's pace.
    if (!(total > 0.0f))
        total = length;
    // A path of 500 gives a factor of 1. At 1000 it is about 0.5 + 0.5 * 0.62 = 0.81, and longer
    // ones near 0.5, while shorter ones go above 1. The check keeps a zero length out of the
    // division.
    mSpeedFactor = total > 0.0f ? 0.5f + 0.5f * std::pow(500.0f / total, 0.7f) : 1.0f;

    for (std::size_t k = 0; k < mPath.size(); ++k)
        mAnimation->getKeyValue<VX::Vector2<float>>("pos", unsigned(k)) = mPath[k];
    mAnimation->mTime = 0.0f;
    mAnimation->mPlaying = true;
    mStrip->reset(from);

    for (Effect e : {Below, Over, BeforeStart})
        if (VX::ParticleFX* effect = mEffects[e])
        {
            effect->mPosition = from;
            if (effect->mAnimation)
                effect->mAnimation->mTime = 0.0f;
            for (VX::ParticleEmitter* emitter : effect->mParticleEmitters)
                emitter->restart();
            effect->mActive = true;
        }
    // Drawn last, after the emitters' restarts have taken their numbers; moving it up would give
    // other durations from the same state.
    mDuration = randomBetween(mParametres.mMinDuration, mParametres.mMaxDuration);
}

void RandomPathRibbon::update(float dt)
{
    // Lives to the end of the function, so the effect updates below draw from the tail's own
    // stream when it has one.
    const VX::ScopedRand15State own(mOwnRandom ? &mRandomState : nullptr);
    const float frames = float(mPathPointsCount + 1);
    // Fastest at both ends, slowest half-way.
    const float c = 2.0f * (mAnimation->mTime / frames - 0.5f);
    // c runs from -1 over 0 to 1 along the flight; with speeds 0.5 and 1.0 this gives 1.0, then
    // 0.5, then 1.0 again.
    const float speed = mParametres.mMinAnimationSpeed + c * c * (mParametres.mMaxAnimationSpeed - mParametres.mMinAnimationSpeed);
    // The frame count cancels out below, so at speed and factor 1 the flight takes mDuration
    // however many bends it has. Speeds from 0.5 to 1.0 stretch that to about 1.57 times.
    const float step = dt * speed;
    // A flight of no duration arrives at once.
    mAnimation->update(mDuration > 0.0f ? step / mDuration * frames * mSpeedFactor : mAnimation->getTotalLength());
    mStrip->update(step);

    const bool arrived = mAnimation->isFinished();
    if (arrived && !mFinishedSoundPlayed)
    {
        mFinishedSoundPlayed = true;
        if (auto* sounds = VX::SoundManager::getSingletonPtr())
            sounds->playSound("ribbon_finished_sound");
    }
    if (VX::ParticleFX* effect = mEffects[AfterFinish])
    {
        if (arrived && !effect->mActive)
        {
            effect->mPosition = mStrip->mHead;
            effect->restart();
            effect->mActive = true;
        }
        // Played out, so that the tail can finish.
        effect->update(dt);
    }
    if (VX::ParticleFX* effect = mEffects[BeforeStart])
        effect->update(dt);
    const bool flying = mAnimation->isPlaying();
    for (Effect e : {Below, Over})
        if (VX::ParticleFX* effect = mEffects[e])
        {
            // After landing both are parked aside at alpha 0 but still updated.
            effect->mPosition = flying ? mStrip->mHead : VX::Vector2<float>(-100.0f, -100.0f);
            effect->update(dt);
            effect->setAlpha(flying ? 1.0f : 0.0f);
        }
}

void RandomPathRibbon::draw()
{
    if (mEffects[Below])
        mEffects[Below]->draw();
    if (mSprite)
        mSprite->setBlendMode(mParametres.mBlendMode);
    // Three passes lie on one another; with additive blending each adds its light again, so fewer
    // would look dimmer.
    for (int i = 0; i < 3; ++i)
        mStrip->draw();
    for (Effect e : {Over, BeforeStart, AfterFinish})
        if (mEffects[e])
            mEffects[e]->draw();
}

bool RandomPathRibbon::isArrived() const { return mAnimation->isFinished(); }

bool RandomPathRibbon::isFinished() const
{
    // The below and over effects aren't asked, as update hides them once the flight ends.
    for (Effect e : {AfterFinish, BeforeStart})
        if (mEffects[e] && !mEffects[e]->isDead())
            return false;
    return isArrived() && mStrip->isCollapsed();
}

VX::Vector2<float> RandomPathRibbon::getHeadPosition() const { return mStrip->mHead; }

// The particles' colour keys take the new red, green and blue and keep their current alpha, while
// their times are put back from the saved curves. The sprite takes the colour whole, alpha
// included.
void RandomPathRibbon::setColor(const VX::Color& color)
{
    mColor = color;
    for (int e = 0; e < EffectCount; ++e)
    {
        if (!mEffects[e])
            continue;
        const auto& emitters = mEffects[e]->mParticleEmitters;
        const auto& saved = mSavedColors[e];
        for (std::size_t i = 0; i < std::min(emitters.size(), saved.size()); ++i)
        {
            auto& lines = emitters[i]->mParticleColor.mValues;
            const auto& savedLines = saved[i].mValues;
            for (std::size_t l = 0; l < std::min(lines.size(), savedLines.size()); ++l)
                for (std::size_t k = 0; k < std::min(lines[l].size(), savedLines[l].size()); ++k)
                {
                    lines[l][k].value = VX::Color::fromBytes(color.r(), color.g(), color.b(), lines[l][k].value.a());
                    lines[l][k].time = savedLines[l][k].time;
                }
        }
    }
    if (mSprite)
        mSprite->setColor(color);
}

// Scales mColor's alpha rather than the sprite's, so calls don't build up: 0.5 twice still gives
// half. In flight, update sets the below and over effects back to full alpha, so their fade must
// be given again after each update.
void RandomPathRibbon::setAlpha(float alpha)
{
    if (mSprite)
        mSprite->setColor(VX::Color(float(mColor.r()) / 255.0f, float(mColor.g()) / 255.0f, float(mColor.b()) / 255.0f,
                                    float(mColor.a()) / 255.0f * alpha));
    for (VX::ParticleFX* effect : mEffects)
        if (effect)
            effect->setAlpha(alpha);
}
