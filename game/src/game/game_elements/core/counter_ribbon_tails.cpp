/*
 * Runs a countdown of a limit's remainder as a stream of comets. The pool is built once, with each
 * comet's path already shaken; launch picks the comets of a run and sets off the first, and update
 * sets off the others as the interval elapses, moves those in flight and pays out points as they
 * arrive. The counted value advances when a comet leaves, the field's score when it lands. Launch
 * must come before update has anything to do, and update is meant to run every frame until the
 * strips have collapsed.
 */
#include "game/game_elements/core/counter_ribbon_tails.h"

#include "core/random.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_field/game_field.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/animation.h"
#include "render/ribbon_strip.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "sound_system/sound_manager.h"

#include <algorithm>
#include <cmath>

namespace {

// Four keys of 0.125 s add up to 0.5 s, the share that launch takes off the duration before
// spacing out the comets.
constexpr float kKeyDuration = 0.125f;
// The path over the field; keys 1 and 2 are shaken per comet, key 3 follows the destination.
const VX::Vector2<float> kPath[] = {{760.0f, 57.0f}, {384.0f, 142.0f}, {773.0f, 794.0f}, {342.0f, 781.0f}};

// Maps a draw of 0 to 32767 onto -100 to 100 field units. It draws from the shared random stream,
// so the number and order of calls affect whatever draws afterwards.
float shake() { return static_cast<float>(VX::rand15()) / 32767.0f * 200.0f - 100.0f; }

void playSound(const char* name)
{
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound(name);
}

} // namespace

// Builds the whole comet up front and leaves it at rest, the head inactive and the animation
// stopped, until launchNext starts it. The random path is drawn here once, four draws per comet,
// so a comet flies the same shaken middle points on every launch.
CounterRibbonTails::Comet::Comet(const VX::Color& color)
{
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        sprite = sprites->loadSprite("GameField_chips_sprites", "s_aa_test_ribbon_psd", "default");
    if (sprite)
    {
        sprite->setSize({sprite->getSize().x, 10.0f});
        sprite->setColor(color);
    }
    strip = std::make_unique<VX::RibbonStrip>(sprite, 0.18f, 20, kPath[0]);
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        head = particles->createFX("kometa_golova_fx", false);
    if (head)
        head->mActive = false;
    animation = std::make_unique<VX::Animation>();
    // The animation writes straight into the strip's head, so the strip must exist before this
    // binding and must not be replaced while the animation is updated.
    animation->bindParameter("pos", &strip->mHead);
    for (int key = 0; key < 4; ++key)
        animation->addFrame(kKeyDuration);
    for (int key = 0; key < 4; ++key)
    {
        VX::Vector2<float> point = kPath[key];
        if (key == 1 || key == 2)
        {
            point.x += shake();
            point.y += shake();
        }
        animation->getKeyValue<VX::Vector2<float>>("pos", key) = point;
    }
    animation->mPlaying = false;
}

CounterRibbonTails::Comet::~Comet()
{
    // The strip was built on the sprite, so it goes first; the sprite is destroyed only when
    // nothing here draws with it any more.
    strip.reset();
    if (sprite)
        if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
            sprites->destroySprite(sprite);
    if (head)
        if (auto* particles = VX::ParticleSystem::getSingletonPtr())
            particles->releaseFX(head);
}

CounterRibbonTails::CounterRibbonTails(const VX::Color& color, ElementHost* owner) : mOwner(owner)
{
    for (int i = 0; i < kCometCount; ++i)
        mPool.push_back(std::make_unique<Comet>(color));
}

CounterRibbonTails::~CounterRibbonTails() = default;

// Splits the range evenly over the comets. With start 30, end 0, count 30 and duration 2.5, n is
// 20, the interval (2.5 - 0.5) / 20 = 0.1 s and the step -1.5; at 25 points per unit each comet
// gives 37 points, 37.5 truncated.
void CounterRibbonTails::launch(float start, float end, int count, float duration, float pointsPerUnit)
{
    if (count < 1)
        return;
    mCurrentValue = mStartValue = start;
    mEndValue = end;
    mPointsPerUnit = pointsPerUnit;
    const int n = std::min(count, kCometCount);
    mInterval = (duration - 0.5f) / static_cast<float>(n);
    mStep = (end - start) / static_cast<float>(n);
    mLaunched.clear();
    for (int i = 0; i < n; ++i)
        mLaunched.push_back(mPool[i].get());
    mTimer = 0.0f;
    // Index -1 makes the pre-increment in launchNext start with comet 0, which leaves at once
    // instead of after a first interval.
    mLastLaunched = -1;
    launchNext();
    if (mOwner)
    {
        mOwner->countScoresFast();
        // The end sequence waits for the comets.
        mOwner->setLevelEndDelay(7.0f);
    }
}

// Advances to the next comet and rewinds everything the last flight left behind: animation time,
// strip, head and the points flag. The caller must make sure that a comet is left, as the index is
// not checked here.
void CounterRibbonTails::launchNext()
{
    if (mLaunched.empty())
        return;
    Comet& comet = *mLaunched[++mLastLaunched];
    comet.animation->mTime = 0.0f;
    comet.animation->mPlaying = true;
    comet.strip->reset(kPath[0]);
    if (comet.head)
    {
        comet.head->restart();
        comet.head->mPosition = comet.strip->mHead;
        comet.head->mActive = true;
    }
    comet.active = true;
    comet.pointsGiven = false;
    mCurrentValue += mStep;
    playSound("ribbon_flying_sound");
}

float CounterRibbonTails::update(float dt)
{
    // Before the first launch the interval is still 0, and the loop below would never end with it.
    if (mLastLaunched < 0)
        return 0.0f;
    mTimer += dt;
    // A long frame can set off several comets: with an interval of 0.1 and 0.25 s on the timer two
    // leave and about 0.05 s is carried over.
    while (mTimer > mInterval)
    {
        mTimer -= mInterval;
        if (mLastLaunched < static_cast<int>(mLaunched.size()) - 1)
            launchNext();
    }
    VX::Vector2<float> destination;
    if (mOwner)
        destination = mOwner->scoresTarget();
    for (Comet* comet : mLaunched)
    {
        if (!comet->active)
            continue;
        // The last key is rewritten on every frame, so a comet in flight follows the scores panel
        // if it moves.
        comet->animation->getKeyValue<VX::Vector2<float>>("pos", 3) = destination;
        // The animation goes first because it moves the strip's head, which the strip's update and
        // the particle head's position then use.
        comet->animation->update(dt);
        comet->strip->update(dt);
        const bool arrived = comet->animation->isFinished();
        if (comet->head)
        {
            comet->head->mPosition = comet->strip->mHead;
            comet->head->update(dt);
            if (arrived)
                fadeEffect(comet->head, 0.0f);
        }
        // An arrived comet stays active while its tail collapses, so this flag keeps it from
        // paying again on each of those frames.
        if (arrived && !comet->pointsGiven)
        {
            // The step is negative when counting down, hence the sign change; the fraction is
            // dropped per comet, not on the total.
            if (mOwner && mOwner->mGameField)
                mOwner->mGameField->mGamePoints += static_cast<std::uint32_t>(std::trunc(-mStep * mPointsPerUnit));
            playSound("ribbon_finished_sound");
            comet->pointsGiven = true;
        }
        if (arrived && comet->strip->isCollapsed())
            comet->active = false;
    }
    return mCurrentValue;
}

void CounterRibbonTails::draw()
{
    for (Comet* comet : mLaunched)
    {
        if (!comet->active)
            continue;
        comet->strip->draw();
        comet->strip->draw();
        drawEffect(comet->head);
    }
}
