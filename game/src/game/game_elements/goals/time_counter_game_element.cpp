/*
 * Runs the level's countdown with its bar, text and warning, a start phase before it and the
 * conversion of the time left into points after it. The clock mTime counts seconds and the bar
 * shows a share of mStartTime: in play the clock drives the bar, in the conversion the bar drives
 * the clock. activate() holds the field and updateStartPhase() releases it. deactivate() at the
 * level's end sets mFinishing; update() then waits out mEndDelay, launches the tails and changes
 * to mConverting. Destroyed chips of the bonus groups add seconds through the trigger.
 */
#include "game/game_elements/goals/time_counter_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "game/game_elements/core/element_config.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_appearence.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_elements/core/counter_ribbon_tails.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/goals/level_timer_text.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/swap_field_controller.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kSecondShare = 0.05f; // one comet per twentieth of the bar
constexpr float kPointsPerSecond = 20.0f;
constexpr float kConversionTime = 3.0f;
// With a start time of 60 seconds the warning shows from 12 seconds down.
constexpr float kWarningShare = 0.2f;
constexpr int kFailReasonTimeUp = 2;

} // namespace

TimeCounterGameElement::TimeCounterGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

TimeCounterGameElement::~TimeCounterGameElement()
{
    // The trigger's callback holds `this`, so it must be let go before the element is gone.
    goal_trigger::release(manager, mTrigger);
}

void TimeCounterGameElement::readBonusTimes(const pugi::xml_document& document, std::map<int, float>& times)
{
    // Reading starts at the first "bonus" entry and then takes each following sibling whatever its
    // name. A group listed twice keeps the later time.
    for (pugi::xml_node entry = document.child("root").child("bonus"); entry; entry = entry.next_sibling())
    {
        const int group = ElementParameters::attribute(entry, "group");
        times[group] = ElementParameters::numberText(entry.attribute("time").value(), "time", 0.0f, 0.0f, 86400.0f);
    }
}

void TimeCounterGameElement::loadBonusTimes(const std::string& name)
{
    pugi::xml_document document;
    if (loadElementConfig(name, document))
        readBonusTimes(document, mBonusTimes);
}

void TimeCounterGameElement::loadParameters(const pugi::xml_node& node)
{
    // Chips are watched from here on, but activate() is what switches the trigger on.
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mScene.reset(AE::loadScene("progress_timer_xml"));
    // A "counter" node of another type gives null, and update() then leaves the text out.
    mCounterText = mScene ? dynamic_cast<AE::TextSceneNode*>(AE::findNode(mScene.get(), "counter")) : nullptr;
    mStartTime = ElementParameters::number(node, "startTime", ElementParameters::kSeconds);

    mProgressiveScene = std::make_unique<ProgressiveScene>();
    mRootGroup = mScene ? AE::findNode(mScene.get(), "root_group") : nullptr;
    // The display only borrows the root group, hence `false`: mScene owns it.
    mProgressiveScene->setParametres(mRootGroup, "progress", false, 0, 0, 1.0f);

    // Cleared first, so a config that cannot be read leaves no bonuses rather than those of an
    // earlier load.
    mBonusTimes.clear();
    loadBonusTimes(getStringParameter(node, "configName"));

    mTime = mStartTime;
    mProgressiveScene->mTargetValue = 1.0f;
    mStarting = false;
    mStartTimer = 0.0f;

    mStartScene.reset(AE::loadScene("start_level_xml"));
    if (mStartScene)
        mStartScene->stop(true);
    mWarning = mScene ? AE::findNode(mScene.get(), "warning") : nullptr;
    if (mWarning)
    {
        if (AE::Marker* marker = mWarning->getMarker("warning"))
            marker->stop(true);
        mWarning->setEnabled(false);
    }
    mScaleNode = mScene ? AE::findNode(mScene.get(), "s_time_shkala_psd") : nullptr;

    mTails = std::make_unique<CounterRibbonTails>(VX::Color::fromBytes(255, 255, 255, 255), owner);
    mEndTimer = 0.0f;
    mFinishing = mConverting = false;
    mEndDelay = 2.0f;
}

void TimeCounterGameElement::activate()
{
    mTime = mStartTime;
    mTimeSpent = 0.0f;
    goal_trigger::switchOn(mTrigger);
    mStarting = true;
    // Holds play during the start phase. updateStartPhase() repeats this in its frames, which
    // covers resources that finish loading after the activation.
    if (owner && owner->mResourcesLoaded)
    {
        owner->mPlaying = false;
        owner->mPaused = true;
    }
    if (mStartScene)
        mStartScene->play(true);
}

int TimeCounterGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveFloat("mTime", mTime);
    const int result = out.saveFloat("mTimeSpent", mTimeSpent);
    // The bar trails the clock as it eases: saved, it stands where it stood rather than on the clock.
    if (mProgressiveScene)
        out.saveObject("mProgressiveScene", *mProgressiveScene);
    return result;
}

int TimeCounterGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    // A save without the clock leaves the level at its full time.
    if (!in.findElement("mTime"))
        return result;
    // Seeded with the present values, so a number the save does not supply changes nothing. The
    // lower bound in std::max below keeps the clamp's limits in order even for a negative start
    // time.
    float left = mTime, spent = mTimeSpent;
    in.loadFloat("mTime", left);
    in.loadFloat("mTimeSpent", spent);
    // Never more than the level gives, and the bar shows it at once rather than running down to it.
    if (std::isfinite(left))
        mTime = std::clamp(left, 0.0f, std::max(mStartTime, 0.0f));
    if (std::isfinite(spent) && spent >= 0.0f)
        mTimeSpent = spent;
    // Comes after the clock is set, since the fallback share is taken from it: 45 of 60 seconds
    // put the bar at 0.75. Without a start time the share is 0, which avoids the division.
    loadDisplayOrStand(in, "mProgressiveScene", mProgressiveScene.get(), mStartTime > 0.0f ? mTime / mStartTime : 0.0f);
    return result;
}

void TimeCounterGameElement::deactivate()
{
    goal_trigger::switchOff(mTrigger);
    // Only the level's end turns the time left into points (a lost level's is none); an element
    // that holds the others during play (a tutorial) switches this one off while the level's
    // elements stay on.
    if (!manager || !manager->mActivated)
        mFinishing = true;
    if (mWarning)
        mWarning->stop(true);
}

void TimeCounterGameElement::restartStartPhase()
{
    if (mStartScene)
    {
        mStartScene->setTime(0.0f, true);
        mStartScene->play(true);
    }
    // The next update switches the other elements off again and holds the field until the phase
    // has run.
    mStarting = true;
}

void TimeCounterGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    for (const Chip* chip : *chips)
    {
        // Each chip adds its own group's bonus, but never beyond the start time: with 58 of 60
        // seconds left a bonus of 5 gives 60. Groups without an entry add nothing.
        const auto bonus = mBonusTimes.find(chip->mGroup);
        if (bonus != mBonusTimes.end())
            mTime = std::min(mTime + bonus->second, mStartTime);
    }
}

void TimeCounterGameElement::updateStartPhase(float dt)
{
    if (!mStarting || !manager)
        return;
    mStartTimer += dt;
    // Nothing else may run while the level is held, whatever switched it on.
    for (const auto& element : manager->elements())
        if (element.get() != this && element->getTypeName() != getTypeName() && element->mActive)
        {
            // The flag is cleared before the call, so deactivate() already sees the element as
            // inactive; the release below sets it before activate() in the same way. Elements of
            // this type are left out of both.
            element->mActive = false;
            element->deactivate();
        }
    // A frame of zero length leaves the play and pause flags alone.
    if (dt != 0.0f && owner && owner->mResourcesLoaded)
    {
        owner->mPlaying = false;
        owner->mPaused = true;
    }
    if (mStartTimer < kStartPhase)
        return;
    // No list is kept of what the hold switched off: each inactive element of another type is
    // activated here.
    for (const auto& element : manager->elements())
        if (element.get() != this && element->getTypeName() != getTypeName() && !element->mActive)
        {
            element->mActive = true;
            element->activate();
        }
    if (owner && owner->mResourcesLoaded)
    {
        owner->mPlaying = true;
        owner->mPaused = false;
    }
    // Reset for the next start phase, which would otherwise end at once.
    mStartTimer = 0.0f;
    mStarting = false;
}

void TimeCounterGameElement::update(float dt)
{
    if (!owner || !mProgressiveScene)
        return;
    ProgressiveScene& bar = *mProgressiveScene;
    if (mFinishing)
    {
        // The delay leaves the final time standing for a moment before it turns into points.
        mEndTimer += dt;
        if (mEndTimer > mEndDelay)
        {
            // Single precision on purpose, as the move limit's count.
            const float left = bar.mTargetValue;
            // The count is cut to whole comets: a bar at 0.52 sends 10. The last argument below is
            // the full bar's worth, so 60 seconds at 20 points make 1200.
            const int count = static_cast<int>(left / kSecondShare);
            mTails->launch(left, 0.0f, count, kConversionTime, mStartTime * kPointsPerSecond);
            // Slightly faster than the average fall needed, so the bar can keep up with its
            // target: a share of 0.6 over 3 seconds needs 0.2 and gets 0.3.
            bar.mProgressSpeed = left / kConversionTime + 0.1f;
            bar.mMaxKineticDifferenceCoef = 1e-7f;
            mFinishing = false;
            mConverting = true;
        }
    }
    else if (mConverting)
    {
        bar.mTargetValue = mTails->update(dt);
        // The clock follows the shown bar so that the text runs down with it: 0.25 of 60 seconds
        // reads "00:15".
        mTime = bar.mValue * mStartTime;
    }

    if (mStartScene)
    {
        goal_scene::setAlpha(mStartScene.get(), owner->mGamefieldAlpha);
        mStartScene->update(dt);
    }
    // Runs before the clock's test of mStarting, so the countdown can begin in the very frame that
    // ends the start phase.
    updateStartPhase(dt);
    goal_scene::setAlpha(mRootGroup, owner->mGamefieldAlpha);
    goal_scene::setAlpha(mScene.get(), owner->mGamefieldAlpha);

    const GameField* field = owner->mGameField;
    // The clock also waits while chips are still appearing on the field, but the display goes on
    // updating.
    const bool appearing = field && field->mChipAppearenceManager && !field->mChipAppearenceManager->isFinished();
    if (!mStarting && !appearing)
    {
        // A combo's fire holds the clock: time, display and text stand still until it has burnt out.
        const SwapFieldController* controller = field ? field->mFieldController.get() : nullptr;
        if (controller && controller->mComboSystem && controller->mComboSystem->mLaunched)
            return;
        const bool over = owner->isLevelGoalReached();
        // Time runs only for an active, unlocked element whose goal is still open.
        if (mActive && !over && !mLocked)
        {
            // A long frame may take it a little below 0.
            if (mTime > 0.0f)
                mTime -= dt;
            mTimeSpent += dt;
        }
        if (!over && !mConverting)
        {
            bar.mTargetValue = mStartTime > 0.0f ? mTime / mStartTime : 0.0f;
            // Failure is judged by the shown bar, not the clock. While the bar is still easing
            // down to 0, a bonus can lift the time again and the level goes on.
            if (bar.mValue <= 0.0f)
            {
                owner->mLevelFailed = true;
                owner->mLevelFailReason = kFailReasonTimeUp;
            }
        }
    }

    bar.update(dt);
    if (mCounterText)
        mCounterText->setText(levelTimerText(mTime));
    if (mScene)
        mScene->update(dt);
    if (mTrigger)
        mTrigger->update(dt);
    updateWarning(dt);
    if (mScaleNode)
    {
        // Cuts the position to whole units, towards zero: 10.7 becomes 10. It has to follow the
        // scene's update so that the cut position is the one drawn.
        const VX::Vector2<float> at = mScaleNode->getWorldPosition();
        mScaleNode->setWorldPosition({std::trunc(at.x), std::trunc(at.y)});
        mScaleNode->updateTransform();
    }
}

void TimeCounterGameElement::updateWarning(float dt)
{
    if (!mWarning)
        return;
    // Without a start time there is no share to measure and the warning stays hidden.
    const bool low = mStartTime > 0.0f && mTime / mStartTime <= kWarningShare;
    // A bonus that lifts the time above the limit hides the warning again, as do the conversion, a
    // failed level and switching the element off.
    if (low && !mConverting && !owner->mLevelFailed && mActive)
    {
        // Shown with its glow, which hiding switched off with it.
        mWarning->setEnabled(true);
        mWarning->enableChildren();
        mWarning->play(true);
    }
    else
    {
        goal_scene::hideWarning(mWarning, true);
        // Rewound while hidden, so the next warning starts from its beginning.
        mWarning->setTime(0.0f, true);
    }
    mWarning->update(dt);
}

void TimeCounterGameElement::drawBottomLayers()
{
    if (!owner)
        return;
    // Later calls paint over earlier ones: the start scene covers the timer, the warning covers
    // both, and the tails lie on top.
    if (mScene)
        AE::drawScene(mScene.get());
    if (mStartScene)
        AE::drawScene(mStartScene.get());
    if (mWarning)
        AE::drawScene(mWarning);
    if (mTails)
        mTails->draw();
}
