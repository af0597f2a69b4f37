/*
 * Fills an amulet from the progress of a chip queue bar and reports the amulet's fill as the
 * goal's progress. The values pass through three stages: the bar's progress, the target that
 * syncAmulet hands over, and the eased mValue that getProgress reads. The bar carries the trigger
 * and the drawing, so activation, drawing and the playability check are forwarded to it. Without a
 * bar or an amulet display the goal counts as reached.
 */
#include "game/game_elements/goals/amulet_progress_bar_game_element.h"

#include "animationeditor/scene_node.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/goals/chips_queue_progress.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <cmath>

namespace {

constexpr float kSmallestHandOver = 0.01f;
constexpr float kFullWithin = 0.03f;

} // namespace

AmuletProgressBarGameElement::AmuletProgressBarGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

AmuletProgressBarGameElement::~AmuletProgressBarGameElement()
{
    // The progress scene points at the amulet node, so it goes before the node is deleted.
    mProgressBar.reset();
    mAmuletProgressScene.reset();
    if (mOwnAmulet)
        delete mAmuletNode;
}

void AmuletProgressBarGameElement::loadParameters(const pugi::xml_node& node)
{
    const std::string barScene = getStringParameter(node, "ProgressiveScene");
    const auto x = ElementParameters::screenPoint(node, "ProgressiveScenePosx");
    const auto y = ElementParameters::screenPoint(node, "ProgressiveScenePosy");
    // The trigger is made before the bar because init takes it.
    ChipCounterTrigger* trigger = goal_trigger::makeChipCounter(manager, node, "ChipsQueueProgress", name);
    mProgressBar = std::make_unique<ChipsQueueProgress>(manager, owner);
    mProgressBar->name = name;
    mProgressBar->init(trigger, barScene, getStringParameter(node, "configName"), x, y);

    bool owned = false;
    mAmuletNode = resolveSceneNode(getStringParameter(node, "amuletScene"), owned);
    // Ownership of the node is kept here. The progress scene below is told false, so that the node
    // is not deleted twice.
    mOwnAmulet = mAmuletNode && owned;
    // Leaving here keeps mAmuletProgressScene null, which getProgress and load take as the sign
    // that there is no amulet.
    if (!mAmuletNode)
        return;
    mAmuletProgressScene = std::make_unique<ProgressiveScene>();
    mAmuletProgressScene->setParametres(mAmuletNode, "amulet_down", false, 0, 0, 0.0f);

    const std::string parentName = getStringParameter(node, "parentName");
    mAmuletParentNode = parentName.empty() ? nullptr : AE::findNode(mAmuletNode, parentName.c_str());
    if (mAmuletParentNode)
    {
        mAmuletParentNode->play(false);
        for (AE::ISceneNode* child : mAmuletParentNode->getChildren())
            child->stop(true);
    }
    mStartFrame = ElementParameters::count(node, "startFrame", ElementParameters::kTally);
    mEndFrame = ElementParameters::count(node, "endFrame", ElementParameters::kTally);
}

void AmuletProgressBarGameElement::activate()
{
    if (mProgressBar)
        mProgressBar->activate();
}

void AmuletProgressBarGameElement::deactivate()
{
    if (mProgressBar)
        mProgressBar->deactivate();
}

void AmuletProgressBarGameElement::drawTopLayers()
{
    if (mProgressBar)
        mProgressBar->drawTopLayers();
}

void AmuletProgressBarGameElement::drawBottomLayers()
{
    if (mProgressBar)
        mProgressBar->drawBottomLayers();
}

void AmuletProgressBarGameElement::syncAmulet()
{
    if (!mProgressBar)
        return;
    const float progress = mProgressBar->getProgress();
    // The comparison is with the last value handed over, not with last frame's, so slow progress
    // adds up: after 0.50, a bar at 0.505 is held back and one at 0.512 goes through.
    if (std::fabs(mCurrentProgress - progress) < kSmallestHandOver)
        return;
    // The parent node only animates the amulet: without it the amulet still fills, or the level could
    // never be won.
    if (mAmuletNode && mAmuletProgressScene)
        mAmuletProgressScene->mTargetValue = progress;
    mCurrentProgress = progress;
}

void AmuletProgressBarGameElement::update(float dt)
{
    goal_scene::setAlpha(mAmuletNode, owner ? owner->mGamefieldAlpha : 1.0f);
    // The display advances before syncAmulet sets a new target, and the bar is updated last. A
    // change made by the bar's update is therefore read on the next frame and moves the amulet on
    // the one after that.
    if (mAmuletProgressScene)
        mAmuletProgressScene->update(dt);
    syncAmulet();
    if (mProgressBar)
        mProgressBar->update(dt);
}

void AmuletProgressBarGameElement::checkPlayable()
{
    if (mProgressBar)
        mProgressBar->checkPlayable();
}

float AmuletProgressBarGameElement::getProgress()
{
    if (!mProgressBar || !mAmuletProgressScene)
        return 1.0f;
    const float value = mAmuletProgressScene->mValue;
    // A value of 0.98 is 0.02 short and counts as 1.0; 0.96 is returned as it is.
    return 1.0f - value < kFullWithin ? 1.0f : value;
}

int AmuletProgressBarGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mProgressBar)
        out.saveObject("mProgressBar", *mProgressBar);
    out.saveInt("mStartFrame", mStartFrame);
    out.saveInt("mEndFrame", mEndFrame);
    const int result = out.saveFloat("mCurrentProgress", mCurrentProgress);
    if (mAmuletProgressScene)
        return out.saveObject("mAmuletProgressScene", *mAmuletProgressScene);
    return result;
}

int AmuletProgressBarGameElement::load(SaveGameInputSerializer& in)
{
    // Restores into the bar and the display that loadParameters made, in the order used by save,
    // so the level parameters have to be loaded first.
    IGameElement::load(in);
    if (mProgressBar)
        in.loadObject("mProgressBar", *mProgressBar);
    in.loadInt("mStartFrame", mStartFrame);
    in.loadInt("mEndFrame", mEndFrame);
    const int result = in.loadFloat("mCurrentProgress", mCurrentProgress);
    // Without an amulet there is nothing to restore: a default scene made here would hold the level
    // back for good.
    if (!mAmuletProgressScene)
        return result;
    return loadProgressiveScene(in, "mAmuletProgressScene", mAmuletProgressScene);
}
