/*
 * Shows the share of counted chips on a bar and starts scene animations as that share grows.
 * Loading builds the display first, then the counter that reports each chip, then the actions,
 * whose nodes are looked up in the display. Without tails each update copies the counted share to
 * the bar's target; with tails the target moves in play as comets land, and mBufferProgressValue
 * remembers how much of the count has already been sent off. A pending action leaves mActions when
 * it starts, or when a load finds it already passed.
 */
#include "game/game_elements/goals/scene_progressive_chip_counter.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game/game_field/chip.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/goals/progress_action.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// How far ahead of its threshold an action may start: one set to 1.0 already starts at 0.996, so a
// bar that stops a rounding error short does not hold it back.
constexpr float kActionSlack = 0.005f;
constexpr int kMaxActions = 10;

} // namespace

SceneProgressiveChipCounter::SceneProgressiveChipCounter(GameElementsManager* manager, ElementHost* owner)
    : ChipCountingElement(manager, owner)
{
}

void SceneProgressiveChipCounter::loadParameters(const pugi::xml_node& node)
{
    const std::string reference = getStringParameter(node, "ProgressiveScene");
    bool owned = false;
    AE::ISceneNode* scene = resolveSceneNode(reference, owned);
    // A reference that finds nothing was named by resolveSceneNode.
    if (!scene && reference.empty())
        ElementParameters::warn("ProgressiveScene", "names no scene; nothing is shown");
    else if (scene)
    {
        // The display exists only when its scene was found; the other methods test the pointer and
        // fall back on the bare count.
        mProgressiveScene = std::make_unique<ProgressiveScene>();
        mProgressiveScene->setParametres(scene, getStringParameter(node, "ProgressiveSceneNodeMarker").c_str(), owned,
                                         ElementParameters::screenPoint(node, "ProgressiveScenePosx"),
                                         ElementParameters::screenPoint(node, "ProgressiveScenePosy"), 0.0f);
        if (owned)
            scene->update(0.0f);
        // The scene starts fully transparent; for an owned one update() sets the field's alpha.
        scene->setColor(VX::Color::fromBytes(255, 255, 255, 0));
        scene->update(0.0f);
    }

    mDelayForRegress = ElementParameters::number(node, "RegressDelay", ElementParameters::kSeconds);
    // Only its size counts, whatever the sign.
    mRegressValue = ElementParameters::count(node, "RegressValue", 0, -ElementParameters::kMaxTally, ElementParameters::kMaxTally);

    makeCounter(node, "SceneProgressiveChipCounter", mProgressiveScene ? scene : nullptr);
    // Can only be set once makeCounter has made the trigger. The callback holds `this`, so the
    // trigger must not count a chip after the element is gone.
    mChipCounterTrigger->mChipCallback = [this](Chip* chip) { onChipCounted(*chip); };

    // The display's "n/max" shows the count out of the segments' total.
    if (mProgressiveScene)
        mProgressiveScene->showCount(static_cast<std::uint32_t>(std::max(mChipCounterTrigger->mTargetCount, 0)));

    // Has to follow the display's setup, since plain node paths are searched below its root.
    readProgressActions(node);
    mTailsMode = ElementParameters::count(node, "IsUsingTails", 0, 0, 2);
    if (mTailsMode != 0)
    {
        mTailsDestination = ElementParameters::point(node, "TailsDestPointX", "TailsDestPointY");
        mTails = std::make_unique<CometPool>(
            kTailCount, ElementParameters::tint(node, "TailsColor"));
    }
    mBufferProgressValue = 0.0f;
}

void SceneProgressiveChipCounter::onChipCounted(const Chip& chip)
{
    // Returning before mBufferProgressValue changes keeps this chip's progress in the difference
    // that the next launch takes.
    if (!mTails || mTails->idleCount() < kTailsPerChip)
        return;
    const float progress = countShare();
    // With a target of 30 and two chips counted since the last launch the progress has grown by
    // 2/30, so each of the three comets carries 2/90, about 0.022. If a regress has brought the
    // count below the last launch, the share is negative and lowers the target on landing.
    const float share = (progress - mBufferProgressValue) / static_cast<float>(kTailsPerChip);
    mBufferProgressValue = progress;

    std::optional<VX::Color> colour;
    if (mTailsMode == 2)
        colour = getChipGroupColor(chip.mGroup >= 1 && chip.mGroup <= 8 ? chip.mGroup - 1 : 7);
    mTails->launch(kTailsPerChip, goal_scene::chipScreenPosition(owner, chip), mTailsDestination, share,
                   kTailsPerChip - 1, colour);
}

void SceneProgressiveChipCounter::addShare(float share)
{
    if (mProgressiveScene)
        mProgressiveScene->mTargetValue += share;
}

void SceneProgressiveChipCounter::readProgressActions(const pugi::xml_node& node)
{
    mActions.clear();
    for (int i = 1; i <= kMaxActions; ++i)
    {
        // The first empty text ends the list: with actions 1 and 3 given but no 2, the third is
        // not read. A text without a threshold, or with a marker its node lacks, is only skipped.
        const std::string key = "ProgressAction" + std::to_string(i);
        const std::string text = getStringParameter(node, key.c_str());
        if (text.empty())
            return;
        ProgressActionText parsed;
        if (!parseProgressAction(text, key, parsed))
            continue;
        AE::ISceneNode* target = nullptr;
        // Whatever stands before "@back" is dropped and the rest is resolved as a scene reference.
        // Other paths need the display; without one there is no target and reading ends.
        if (const auto back = parsed.path.find("@back"); back != std::string::npos)
        {
            bool owned = false;
            target = resolveSceneNode(parsed.path.substr(back), owned);
        }
        else if (mProgressiveScene && mProgressiveScene->getScene())
        {
            target = mProgressiveScene->getScene()->findByPath(parsed.path.c_str());
        }
        // A missing node ends the list.
        if (!target)
            return;
        AE::Marker* marker = nullptr;
        if (!parsed.marker.empty())
        {
            marker = target->getMarker(parsed.marker);
            if (!marker)
                continue;
            marker->stop(true);
        }
        else
        {
            // Rewound and halted, so the node waits at its start until startAction() plays it.
            target->setTime(0.0f, false);
            target->stop(true);
        }
        // Plain pointers into a scene: the nodes and markers must stay alive as long as the action
        // is pending.
        mActions.push_back({target, marker, parsed.threshold});
    }
}

float SceneProgressiveChipCounter::countShare() const { return goal_trigger::countedShare(mChipCounterTrigger); }

float SceneProgressiveChipCounter::getProgress()
{
    if (!mProgressiveScene)
        return countShare();
    const float target = mProgressiveScene->mTargetValue;
    // The target can be a running sum of comet shares, so it may end slightly beyond 1; up to 1.01
    // is let through. NaN is caught first because std::clamp would hand it back unchanged.
    return std::isnan(target) ? 0.0f : std::clamp(target, 0.0f, 1.01f);
}

float SceneProgressiveChipCounter::actionProgress() const
{
    // Reads the value the bar shows, not the target it is heading for as getProgress() does, so an
    // action waits until the player sees the bar arrive.
    return mProgressiveScene ? mProgressiveScene->mValue : countShare();
}

void SceneProgressiveChipCounter::startAction(const ProgressAction& action)
{
    if (action.marker)
    {
        action.marker->play(true);
        return;
    }
    action.node->setTime(0.0f, false);
    action.node->play(true);
}

void SceneProgressiveChipCounter::removePassedActions()
{
    const float progress = actionProgress();
    // The comparison is strict and without slack: at progress 0.5 an action at 0.4 is dropped,
    // while one at exactly 0.5 stays and starts in the next update.
    std::erase_if(mActions, [progress](const ProgressAction& action) { return action.threshold < progress; });
}

void SceneProgressiveChipCounter::activate()
{
    ChipCountingElement::activate();
    mTime = 0.0f;
}

void SceneProgressiveChipCounter::update(float dt)
{
    const float share = countShare();
    if (mProgressiveScene)
    {
        // With tails the target is left alone here, or the bar would jump ahead of the comets
        // still carrying its shares.
        if (mTailsMode == 0)
            mProgressiveScene->mTargetValue = share;
        if (mProgressiveScene->mOwnScene)
        {
            AE::ISceneNode* root = mProgressiveScene->getScene();
            if (owner)
                goal_scene::setAlpha(root, owner->mGamefieldAlpha);
            root->update(dt);
            mProgressiveScene->update(dt);
        }
        mProgressiveScene->update(dt);
    }
    // Runs after the bar's update, so a share landing now raises the target at once but moves the
    // shown value from the next frame on.
    if (mTails)
        mTails->update(dt, owner ? owner->mGamefieldAlpha : 1.0f, [this](float share) { addShare(share); });

    // Without tails the actions follow the count itself and need not wait for the bar to ease;
    // with tails they follow the shown value.
    const float progress = mTailsMode == 0 ? share : actionProgress();
    // std::erase_if tests each element exactly once, so starting the action inside the test starts
    // it once, and returning true removes it. At progress 0.5 a threshold of 0.504 starts and 0.51
    // waits.
    std::erase_if(mActions, [progress](const ProgressAction& action) {
        if (action.threshold > progress + kActionSlack)
            return false;
        startAction(action);
        return true;
    });

    // Comes last, so a chip taken off reaches the bar's target in the next frame without tails,
    // and with the next launch in the tails modes.
    goal_trigger::regress(mChipCounterTrigger, mTime, mDelayForRegress, mRegressValue, dt);
}

void SceneProgressiveChipCounter::drawBottomLayers()
{
    ChipCountingElement::drawBottomLayers();
    if (mTails)
        mTails->draw();
}

int SceneProgressiveChipCounter::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mChipCounterTrigger)
        out.saveObject("mChipCounterTrigger", *mChipCounterTrigger);
    if (mProgressiveScene)
        out.saveObject("mProgressiveScene", *mProgressiveScene);
    out.saveFloat("mBufferProgressValue", mBufferProgressValue);
    out.saveFloat("mDelayForRegress", mDelayForRegress);
    out.saveInt("mRegressValue", mRegressValue);
    const int result = out.saveFloat("mTime", mTime);
    if (mTails)
        mTails->save(out, "mCometsInFlight");
    return result;
}

int SceneProgressiveChipCounter::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    bool restarted = false;
    // The trigger is loaded before the display because a restarted bar stands at countShare(),
    // which reads the loaded count.
    if (mChipCounterTrigger)
        in.loadObject("mChipCounterTrigger", *mChipCounterTrigger);
    if (mProgressiveScene)
    {
        // A save names its level by number: one made before the level's goal changed measured the
        // count by another target. The level file's target counts, the bar restarts from the count.
        const std::uint32_t target = mProgressiveScene->mMaxTextValue;
        loadProgressiveScene(in, "mProgressiveScene", mProgressiveScene);
        // loadProgressiveScene is handed the owning pointer itself, so it is tested again before
        // use.
        if (mProgressiveScene && mProgressiveScene->mMaxTextValue != target)
        {
            mProgressiveScene->mMaxTextValue = target;
            mProgressiveScene->standAt(countShare());
            restarted = true;
        }
    }
    // The shares on their way reach the bar as they land, unless it restarted from the count.
    if (mTails && !restarted)
        mTails->load(in, "mCometsInFlight", [this](float share) { addShare(share); });
    in.loadFloat("mBufferProgressValue", mBufferProgressValue);
    in.loadFloat("mDelayForRegress", mDelayForRegress);
    in.loadInt("mRegressValue", mRegressValue);
    const int result = in.loadFloat("mTime", mTime);
    // Must follow the loads above: it compares the thresholds with the loaded bar, or with the
    // loaded count when there is no display. Otherwise animations from before the save would all
    // start again in the first update.
    removePassedActions();
    return result;
}
