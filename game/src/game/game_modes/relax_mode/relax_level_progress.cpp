/*
 * Turns chip counts into the target of an eased bar and reads level-ups back from the value the
 * bar shows, not from the count. addChips moves the target; update advances the bar, switches
 * between collecting and draining, and reports each switch once through its return value. Without
 * createBar first, update does nothing and restore keeps only the numbers.
 */
#include "game/game_modes/relax_mode/relax_level_progress.h"

#include "animationeditor/scene_node.h"
#include "game/game_field/scenes/progressive_scene.h"

#include <algorithm>

namespace {

// The bar's easing while collecting, and the fast drain after a full bar.
constexpr float kEaseSpeed = 0.2f;
constexpr float kEaseMinimum = 0.1f;
constexpr float kDrainSpeed = 1.0f;
constexpr float kDrainMinimum = 0.05f;
constexpr float kFull = 0.9999f;
constexpr float kEmpty = 0.01f;

} // namespace

RelaxLevelProgress::RelaxLevelProgress() = default;
RelaxLevelProgress::~RelaxLevelProgress() = default;

void RelaxLevelProgress::clear()
{
    mBar.reset();
    restart();
    mLevelUpPhase = kCollecting;
}

void RelaxLevelProgress::createBar(AE::ISceneNode* scene)
{
    clear();
    mBar = std::make_unique<ProgressiveScene>();
    mBar->mProgressSpeed = kEaseSpeed;
    mBar->mMaxKineticDifferenceCoef = kEaseMinimum;
    mBar->mMinDeltaStep = 0.0001f;
    if (scene)
        mBar->setParametres(scene, "progress", true, 0, 0, 0.0f);
    // Kept because a drain overwrites both settings on the bar; the end of the level-up puts them
    // back.
    mSavedEaseSpeed = mBar->mProgressSpeed;
    mSavedEaseMinimum = mBar->mMaxKineticDifferenceCoef;
}

AE::ISceneNode* RelaxLevelProgress::getBarScene() const { return mBar ? mBar->getScene() : nullptr; }

void RelaxLevelProgress::setTarget()
{
    // The share is not clamped here: 45 of 60 chips give 0.75, 33 of 30 give 1.1.
    if (mBar)
        mBar->mTargetValue = float(mCollectedChips) / float(mChipsNeeded);
}

void RelaxLevelProgress::addChips(std::uint32_t count)
{
    if (mLevelUpPhase != kCollecting)
        return;
    mCollectedChips += count;
    setTarget();
}

RelaxLevelProgress::Event RelaxLevelProgress::update(float dt, float alpha)
{
    if (!mBar)
        return kNoEvent;
    if (AE::ISceneNode* scene = mBar->getScene(); scene && dt != 0.0f) {
        const VX::Color c = scene->getColor();
        scene->setColor(VX::Color::fromBytes(c.r(), c.g(), c.b(), uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)));
        if (scene->isEnabled())
            scene->update(dt);
        mBar->update(dt);
    }
    // Compares the shown value, so the level-up starts when the bar catches up, not when the last
    // chip lands. Chips added in between are zeroed with the rest when the drain ends.
    if (mLevelUpPhase == kCollecting && mBar->mValue >= kFull) {
        mBar->mTargetValue = 0.0f;
        mBar->mProgressSpeed = kDrainSpeed;
        mBar->mMaxKineticDifferenceCoef = kDrainMinimum;
        mLevelUpPhase = kDraining;
        return kLevelUpStarted;
    }
    if (mLevelUpPhase == kDraining && mBar->mValue <= kEmpty) {
        ++mLevel;
        mCollectedChips = 0;
        mChipsNeeded = chipsFor(mLevel);
        mBar->mTargetValue = 0.0f;
        mLevelUpPhase = kCollecting;
        mBar->mProgressSpeed = mSavedEaseSpeed;
        mBar->mMaxKineticDifferenceCoef = mSavedEaseMinimum;
        return kLevelUpEnded;
    }
    return kNoEvent;
}

void RelaxLevelProgress::restart()
{
    mLevel = 0;
    mCollectedChips = 0;
    mChipsNeeded = chipsFor(0);
    if (mBar)
        mBar->mTargetValue = 0.0f;
}

void RelaxLevelProgress::capture(std::uint32_t& level, std::uint32_t& collectedChips) const
{
    // Level 3 in mid-drain is saved as level 4 with 0 chips, which is where update would arrive.
    level = mLevelUpPhase == kDraining ? mLevel + 1 : mLevel;
    collectedChips = mLevelUpPhase == kDraining ? 0 : mCollectedChips;
}

void RelaxLevelProgress::restore(std::uint32_t level, std::uint32_t collectedChips)
{
    mLevel = level;
    mCollectedChips = collectedChips;
    mLevelUpPhase = kCollecting;
    mChipsNeeded = chipsFor(level);
    setTarget();
}
