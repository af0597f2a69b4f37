/*
 * Runs a timed pairing race from two sides: the destroyed-chips callback fills the slots and
 * counts pairs, while update() keeps the clocks and decides the loss and the warning. The callback
 * does not touch the shown gauge value; it sets mTargetValue and lets the display follow. It
 * leaves the emptying of the slots to update() as well, through mResetPending and mKeepSecond.
 * loadParameters() has to run before either of them, since both use mGauge without a check.
 */
#include "game/game_elements/arcade/puzzle_chip_paires.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/chip.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/swap_field_controller.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace {

// A chip's colour group is a byte.
constexpr std::int32_t kMaxGroup = 255;

void showTree(AE::ISceneNode* node, bool shown)
{
    node->setEnabled(shown);
    if (shown)
        node->enableChildren();
    else
        node->disableChildren();
}

} // namespace

PuzzleChipPaires::PuzzleChipPaires(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

// The trigger's callback points at this element: it goes with it.
PuzzleChipPaires::~PuzzleChipPaires() { goal_trigger::release(manager, mTrigger); }

// Writes the two flags as opposites, and only once the host's resources are loaded; before that,
// or without a host, the call changes nothing.
void PuzzleChipPaires::pauseField()
{
    if (owner && owner->mResourcesLoaded)
    {
        owner->mPlaying = false;
        owner->mPaused = true;
    }
}

void PuzzleChipPaires::resumeField()
{
    if (owner && owner->mResourcesLoaded)
    {
        owner->mPlaying = true;
        owner->mPaused = false;
    }
}

bool PuzzleChipPaires::fireFlying() const
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const SwapFieldController* controller = field ? field->mFieldController.get() : nullptr;
    return controller && controller->mComboSystem && controller->mComboSystem->mLaunched;
}

void PuzzleChipPaires::loadParameters(const pugi::xml_node& node)
{
    pauseField();
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mRightPairSound = ElementSound("right_pair_sound");
    mGauge = std::make_unique<ProgressiveScene>();
    mGaugeRising = true;
    mRisePeriod = ElementParameters::number(node, "timeDelay", ElementParameters::kSeconds);
    mRiseStep = ElementParameters::number(node, "progressInc", ElementParameters::kUnit);
    mGaugeFall = ElementParameters::number(node, "progressDec", ElementParameters::kUnit);

    mScene = ElementParameters::scene("sceneName", getStringParameter(node, "sceneName"));
    if (mScene)
    {
        // The gauge owns the scene from here on.
        mGauge->setParametres(mScene, "progress", true, 0, 0, 0.5f);
        mFirstSlot = AE::findNode(mScene, "first");
        mSecondSlot = AE::findNode(mScene, "second");
    }
    mPairs = 0;
    mTarget = ElementParameters::count(node, "target", ElementParameters::kTally);
    mResetTimer = 0.0f;
    mResetPending = false;
    mFirstMatched = mSecondMatched = false;
    mFirstGroup = mSecondGroup = -1;
    refreshSlots();

    mWarningScene.reset(AE::loadScene("tetris_warning_xml"));
    if (mWarningScene)
    {
        mWarningScene->play(true);
        mWarningScene->setEnabled(false);
    }
    mStartTimer = 0.0f;
    mStarting = false;
    mStartScene.reset(AE::loadScene("start_level_xml"));
    if (mStartScene)
        mStartScene->stop(true);
    pauseField();
}

void PuzzleChipPaires::activate()
{
    goal_trigger::switchOn(mTrigger);
    mStarting = true;
    pauseField();
    if (mStartScene)
        mStartScene->play(true);
}

void PuzzleChipPaires::deactivate()
{
    goal_trigger::switchOff(mTrigger);
    if (mWarningScene)
        mWarningScene->stop(true);
}

void PuzzleChipPaires::restoreAfterLoad()
{
    goal_trigger::switchOn(mTrigger);
    // The field's present count is taken as seen, so a move made before the save is not given to a
    // slot as a new one.
    mLastSwapCount.mLastSeen = playerMoveCount(owner);
    // The level's start paused the field: a race saved past its start scene runs on at once.
    refreshSlots();
    if (mStarting)
        pauseField();
    else
        resumeField();
}

// Entry names have to match those in load(). The groups, mResetPending, mKeepSecond and
// mResetTimer belong together: they let a save made while the filled slots are still showing
// finish that wait after the load.
int PuzzleChipPaires::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveInt("mPairs", mPairs);
    out.saveInt("mFirstGroup", mFirstGroup);
    out.saveBool("mFirstMatched", mFirstMatched);
    out.saveInt("mSecondGroup", mSecondGroup);
    out.saveBool("mSecondMatched", mSecondMatched);
    if (mGauge)
        out.saveObject("mGauge", *mGauge);
    out.saveFloat("mRiseTimer", mRiseTimer);
    out.saveBool("mResetPending", mResetPending);
    out.saveBool("mKeepSecond", mKeepSecond);
    out.saveFloat("mResetTimer", mResetTimer);
    out.saveBool("mStarting", mStarting);
    return out.saveFloat("mStartTimer", mStartTimer);
}

int PuzzleChipPaires::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    // A save from before the race was kept holds none of it: the level's start stands.
    std::int32_t pairs = mPairs, first = mFirstGroup, second = mSecondGroup;
    in.loadInt("mPairs", pairs);
    in.loadInt("mFirstGroup", first);
    in.loadBool("mFirstMatched", mFirstMatched);
    in.loadInt("mSecondGroup", second);
    in.loadBool("mSecondMatched", mSecondMatched);
    mPairs = std::max(pairs, 0);
    // Outside -1 to 255 the slot is taken as empty: a saved 300 becomes -1, while 0 and 255 are
    // kept.
    mFirstGroup = first >= -1 && first <= kMaxGroup ? first : -1;
    mSecondGroup = second >= -1 && second <= kMaxGroup ? second : -1;
    if (mGauge)
    {
        in.loadObject("mGauge", *mGauge);
        // Finiteness is tested first because clamp passes NaN through. A saved 1.7 becomes 1.0,
        // which update() treats as a full gauge; NaN becomes 0.5, the level's start value.
        for (float* value : {&mGauge->mValue, &mGauge->mTargetValue})
            *value = std::isfinite(*value) ? std::clamp(*value, 0.0f, 1.0f) : 0.5f;
    }
    for (auto [name, value] : {std::pair{"mRiseTimer", &mRiseTimer}, std::pair{"mResetTimer", &mResetTimer}})
    {
        in.loadFloat(name, *value);
        // NaN is not below zero, so it needs its own test: left in mRiseTimer it would stay NaN
        // through each += dt, never reach mRisePeriod, and the gauge would stop rising.
        if (!std::isfinite(*value) || *value < 0.0f)
            *value = 0.0f;
    }
    in.loadBool("mResetPending", mResetPending);
    in.loadBool("mKeepSecond", mKeepSecond);
    in.loadBool("mStarting", mStarting);
    in.loadFloat("mStartTimer", mStartTimer);
    if (!std::isfinite(mStartTimer) || mStartTimer < 0.0f)
        mStartTimer = 0.0f;
    return result;
}

// Not capped, unlike the count on screen: with a target of 5, 6 pairs give 1.2 here while
// showPairs() still writes 5/5.
float PuzzleChipPaires::getProgress()
{
    // No pairs asked for is no goal.
    return mTarget > 0 ? static_cast<float>(mPairs) / static_cast<float>(mTarget) : 1.0f;
}

void PuzzleChipPaires::refreshSlots()
{
    const std::pair<AE::ISceneNode*, int> slots[] = {{mFirstSlot, mFirstGroup}, {mSecondSlot, mSecondGroup}};
    for (const auto& [slot, group] : slots)
    {
        if (!slot)
            continue;
        const auto& children = slot->getChildren();
        // Stopping one short leaves the last child untouched, and adding 1 to i instead of taking
        // 1 from the unsigned size keeps a slot without children from wrapping around. With four
        // children, 0 to 2 are hidden.
        for (std::size_t i = 0; i + 1 < children.size(); ++i)
            showTree(children[i], false);
        // An empty slot asks for the icon of group 0, so the picture alone does not tell -1 from
        // 0.
        const std::string icon = "icon_group_" + std::to_string(group < 0 ? 0 : group);
        if (AE::ISceneNode* shown = AE::findNode(slot, icon.c_str()))
            showTree(shown, true);
        slot->setFrame(0);
    }
    showPairs();
}

void PuzzleChipPaires::showPairs()
{
    // The pairs made of those asked, as the other goals count theirs; none asked shows nothing.
    if (auto* count = dynamic_cast<AE::TextSceneNode*>(mScene ? AE::findNode(mScene, "count") : nullptr))
        count->setText(mTarget > 0 ? std::to_string(std::min(mPairs, mTarget)) + "/" + std::to_string(mTarget)
                                   : std::string());
}

void PuzzleChipPaires::resetSlots(bool keepSecond)
{
    mFirstMatched = false;
    // Read before mSecondGroup is cleared below; the other way round the group would be lost.
    // Groups 2 and 5 with keepSecond give 5 and -1; a finished pair gives -1 and -1.
    mFirstGroup = keepSecond ? mSecondGroup : -1;
    mSecondMatched = false;
    mSecondGroup = -1;
    refreshSlots();
}

void PuzzleChipPaires::onChipsDestroyed(std::vector<Chip*>*)
{
    if (!mLastSwapCount.passes(playerMoveCount(owner)))
        return;
    const Chip* chip = chipOfTheMove(MoveChipRule::FirstDestroyed, lastSwapChips(owner), {});
    if (!chip)
        return;
    auto appear = [](AE::ISceneNode* slot) {
        if (!slot)
            return;
        if (AE::Marker* marker = slot->getMarker("appear"))
            marker->play(true);
    };
    // With both slots full neither branch runs, so a move made during the kResetDelay wait is not
    // recorded.
    if (mFirstGroup == -1)
    {
        mFirstGroup = chip->mGroup;
        refreshSlots();
        appear(mFirstSlot);
    }
    else if (mSecondGroup == -1)
    {
        mSecondGroup = chip->mGroup;
        refreshSlots();
        appear(mSecondSlot);
        mResetPending = true;
        if (mSecondGroup == mFirstGroup)
        {
            ++mPairs;
            showPairs();
            mFirstMatched = mSecondMatched = true;
            mKeepSecond = false;
            mRightPairSound.play();
            // Falls from the value shown, not from the old target, so a rise still on its way is
            // dropped: shown 0.6, target 0.65 and a fall of 0.2 give a target of 0.4, not 0.45.
            mGauge->mTargetValue = std::max(mGauge->mValue - mGaugeFall, 0.0f);
        }
        else
            mKeepSecond = true;
    }
}

void PuzzleChipPaires::update(float dt)
{
    const float visibility = fieldVisibility(owner);
    if (mWarningScene)
        mWarningScene->update(dt);
    if (mStartScene)
    {
        goal_scene::setAlpha(mStartScene.get(), visibility);
        mStartScene->update(dt);
    }
    goal_scene::setAlpha(mGauge->getScene(), visibility);
    // Leaving here freezes the start timer, the gauge, the slot reset and the loss check; the
    // warning and start scenes have already had their update.
    if (fireFlying())
        return;
    if (mStarting)
    {
        mStartTimer += dt;
        // Repeated each frame, so the field is paused again even if something else resumed it
        // since the last update.
        pauseField();
        if (mStartTimer >= kStartDuration)
        {
            resumeField();
            mStarting = false;
            mStartTimer = 0.0f;
        }
    }
    goal_scene::advanceDisplay(*mGauge, dt);
    if (mStarting || !mActive)
        return;
    if (mResetPending)
    {
        mResetTimer += dt;
        if (mResetTimer >= kResetDelay)
        {
            mResetTimer = 0.0f;
            mResetPending = false;
            resetSlots(mKeepSecond);
        }
    }
    if (mGaugeRising)
    {
        mRiseTimer += dt;
        // At most one step per update, and time beyond the period is dropped: with a period of 3
        // s, a timer at 3.2 gives one step and starts again from 0. A period of 0 steps on every
        // update.
        if (mRiseTimer >= mRisePeriod)
        {
            mGauge->mTargetValue = std::min(mGauge->mTargetValue + mRiseStep, 1.0f);
            mRiseTimer = 0.0f;
        }
    }
    // Judged by the shown value, so the level is not lost while the display is still climbing to a
    // target of 1.0, and a pair made in that time can still lower the target. A failure already
    // set keeps its reason.
    if (mGauge->mValue >= 1.0f && owner && !owner->mLevelFailed)
    {
        owner->mLevelFailed = true;
        owner->mLevelFailReason = 0;
    }
    if (mWarningScene)
    {
        // Judged by the target, so the warning can come before the shown gauge gets to 0.8. The
        // isPlaying() test keeps the scene from being started over each frame.
        if (mGauge->mTargetValue >= kWarningLevel)
        {
            if (!mWarningScene->isPlaying())
                mWarningScene->play(true);
            mWarningScene->setEnabled(true);
        }
        else
        {
            mWarningScene->stop(true);
            mWarningScene->setEnabled(false);
        }
    }
}

void PuzzleChipPaires::drawBottomLayers()
{
    if (mStartScene)
        AE::drawScene(mStartScene.get());
}

void PuzzleChipPaires::drawMiddleLayers()
{
    if (mGauge && mGauge->getScene())
        AE::drawScene(mGauge->getScene());
    if (mWarningScene)
        AE::drawScene(mWarningScene.get());
}
