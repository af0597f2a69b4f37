/*
 * Guides the player through up to two swaps and, for the fire-launch type, a closing wait for the
 * launch. mStage drives it all: activate or load shows a step, the destroyed-chips trigger calls
 * onChipsDestroyed to move on, and finishSwaps either ends the tutorial or enters kFireLaunch,
 * which update watches until finishTraining. Each show method passes straight to the next when its
 * swap is missing. Hint markers, clickable cells, the other elements and the host's play flags are
 * changed along the way and must be put back by the step that ends them.
 */
#include "game/game_elements/arcade/burning_chips_training.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/arcade/marker_holder.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/scenes/scenenode_save_data.h"
#include "game/game_field/swap_field_controller.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

#include <cmath>

namespace {

constexpr float kIndicatorAtStart = 0.32f;
// Has to stay above kIndicatorLaunched: were it below 0.2, the first update in the launch step
// would already take the fire as launched.
constexpr float kIndicatorToLaunch = 0.4f;
// The fire was launched once the indicator's target fell below this.
constexpr float kIndicatorLaunched = 0.2f;

// The first two cells of the zone; false when it has fewer.
bool readSwap(const pugi::xml_node& node, const char* name, BurningChipsTrainingGameElement::Swap& swap)
{
    TriggerZone zone;
    zone.loadFromXml(IGameElement::findZone(node, name));
    // Cells after the second are ignored. On failure swap is left untouched, and the caller's mHas
    // flag keeps it from being used.
    if (zone.mCells.size() < 2)
    {
        ElementParameters::warn(name, "has " + std::to_string(zone.mCells.size()) + " cells, a swap needs two; the step is skipped");
        return false;
    }
    swap = {zone.mCells[0], zone.mCells[1]};
    return true;
}

} // namespace

BurningChipsTrainingGameElement::BurningChipsTrainingGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

BurningChipsTrainingGameElement::~BurningChipsTrainingGameElement()
{
    // A borrowed node belongs to the mode's scene, so only a scene loaded for this element is
    // deleted.
    if (mOwnsHintScene)
        delete mHintScene;
    // The trigger's callback captures this, so it must not outlive the element.
    goal_trigger::release(manager, mDestroyingChipsInspector);
}

void BurningChipsTrainingGameElement::loadParameters(const pugi::xml_node& node)
{
    mHasFirstSwap = readSwap(node, "FirstSwap", mFirstSwap);
    mHasSecondSwap = readSwap(node, "SecondSwap", mSecondSwap);
    const std::string reference = getStringParameter(node, "HintDialogScene");
    mHintScene = resolveSceneNode(reference, mOwnsHintScene);
    mBonusType = ElementParameters::count(node, "Bonus type", -1, -1, ElementParameters::kMaxTally);
    if (reference.empty()) // a name that finds nothing was told by resolveSceneNode
        ElementParameters::warn("HintDialogScene", "names no scene; no hint is shown");
    if (mHintScene)
        for (const char* name : {"ShowTrainingHint1", "ShowTrainingHint2", "ShowTrainingHint3", "HideAll"})
            ElementParameters::marker("HintDialogScene", markerHolder(mHintScene, name), name);
    mDestroyingChipsInspector =
        goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    if (mBonusType == kFireLaunchBonus)
    {
        if (FieldProfileLink::fireRushAvailable())
            mBonusType = kSkipped;
        // Granted at load, not at activation, so the next time the parameters are read for this
        // profile the type becomes kSkipped. load accounts for that when it continues a saved
        // tutorial.
        FieldProfileLink::setFireRushAvailable(true);
    }
}

void BurningChipsTrainingGameElement::activate()
{
    // mStage is still kFinished here, so a skipped tutorial reports progress 1.0 and does not hold
    // up the level.
    if (mBonusType == kSkipped)
        return;
    goal_trigger::switchOn(mDestroyingChipsInspector);
    if (mBonusType == kFireLaunchBonus)
    {
        setIndicator(kIndicatorAtStart);
        showSecondSwap();
        return;
    }
    // With the profile at bonus level 2, a tutorial of type 2 is finished at once, while one of
    // type 3 raises the level to 3 and runs. The level is raised before the first step, so leaving
    // midway still counts as seen.
    if (mBonusType <= FieldProfileLink::bonusLevel())
    {
        mStage = kFinished;
        return;
    }
    FieldProfileLink::setBonusLevel(mBonusType);
    // Off before the first step: a tutorial without swaps finishes at once and switches them on.
    switchOthers(false);
    mOthersToHold = true;
    showFirstSwap();
}

void BurningChipsTrainingGameElement::deactivate() { goal_trigger::switchOff(mDestroyingChipsInspector); }

// A saved trigger may come back switched off; a running step must hear its chips.
void BurningChipsTrainingGameElement::restoreAfterLoad()
{
    if (mStage == kFirstSwap || mStage == kSecondSwap)
        goal_trigger::switchOn(mDestroyingChipsInspector);
}

void BurningChipsTrainingGameElement::switchOthers(bool on)
{
    if (!manager)
        return;
    for (const auto& element : manager->elements())
    {
        // Elements already in the wanted state are passed over, so activate or deactivate does not
        // run a second time on them. This element is left out because it must keep running while
        // it holds the others.
        if (element.get() == this || element->mActive == on)
            continue;
        element->mActive = on;
        if (on)
            element->activate();
        else
            element->deactivate();
    }
}

void BurningChipsTrainingGameElement::setClickableCells(const Swap* swap) const
{
    GameField* field = owner ? owner->mGameField : nullptr;
    if (!field)
        return;
    // Columns count from 0 but rows from 1 up to and including gridHeight. A null swap makes every
    // existing cell clickable again, which is how finishSwaps lifts the lock.
    for (int x = 0; x < field->gridWidth; ++x)
        for (int y = 1; y <= field->gridHeight; ++y)
            if (Cell* cell = field->getCell(x, y))
            {
                const VX::Vector2<int> at{x, y};
                cell->mClickable = !swap || at == (*swap)[0] || at == (*swap)[1];
            }
}

bool BurningChipsTrainingGameElement::onSwapCell(const Chip& chip, const Swap& swap)
{
    for (const VX::Vector2<int>& cell : swap)
    {
        // A cell's centre lies half a cell past its coordinates. For cell (3, 4) the centre is
        // (3.5, 4.5): a chip at (3.7, 4.6) is about 0.22 away and counts, one at (3.8, 4.6) is
        // about 0.32 away and does not.
        const float dx = chip.mPosition.x - static_cast<float>(cell.x) - 0.5f;
        const float dy = chip.mPosition.y - static_cast<float>(cell.y) - 0.5f;
        if (std::sqrt(dx * dx + dy * dy) < kOnCell)
            return true;
    }
    return false;
}

ProgressiveScene* BurningChipsTrainingGameElement::indicatorProgress() const
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const SwapFieldController* controller = field ? field->mFieldController.get() : nullptr;
    const ComboSystem* combo = controller ? controller->mComboSystem.get() : nullptr;
    // Null when any link of the chain is absent; the launch step then cannot see a launch and goes
    // on waiting.
    return combo ? combo->mProgress.get() : nullptr;
}

void BurningChipsTrainingGameElement::setIndicator(float value) const
{
    if (ProgressiveScene* progress = indicatorProgress())
    {
        // Value and target are set together so that no difference is left between them; update
        // judges the launch by the target alone.
        progress->mValue = value;
        progress->mTargetValue = value;
    }
}

void BurningChipsTrainingGameElement::playMarker(const char* name) const
{
    if (!mHintScene)
        return;
    if (AE::Marker* marker = markerHolder(mHintScene, name)->findMarker(name))
        marker->play(true);
}

void BurningChipsTrainingGameElement::finishMarker(const char* name) const
{
    if (!mHintScene)
        return;
    AE::ISceneNode* holder = markerHolder(mHintScene, name);
    if (AE::Marker* marker = holder->findMarker(name)) // a missing one was told at load
        marker->finish();
}

void BurningChipsTrainingGameElement::showFirstSwap()
{
    // With neither swap present the calls run through showSecondSwap to finishSwaps, so the whole
    // tutorial ends within this one call.
    if (!mHasFirstSwap)
    {
        showSecondSwap();
        return;
    }
    mStage = kFirstSwap;
    playMarker("ShowTrainingHint1");
    setClickableCells(&mFirstSwap);
}

void BurningChipsTrainingGameElement::showSecondSwap()
{
    if (!mHasSecondSwap)
    {
        finishSwaps();
        return;
    }
    mStage = kSecondSwap;
    // The fire-launch tutorial starts at the second swap and never played the first hint, so there
    // is nothing to finish.
    if (mHintScene && mBonusType != kFireLaunchBonus)
        finishMarker("ShowTrainingHint1");
    playMarker("ShowTrainingHint2");
    setClickableCells(&mSecondSwap);
    if (mBonusType == kFireLaunchBonus)
        setIndicator(kIndicatorAtStart);
}

void BurningChipsTrainingGameElement::finishSwaps()
{
    // Holds for the bonus types; the fire-launch type replaces it with kFireLaunch further down,
    // so its progress stays at 0.0 until the launch.
    mStage = kFinished;
    setClickableCells(nullptr);
    // Only the fire-launch type stops the host, and only once its resources are loaded.
    // finishTraining tests the same flag before it sets the host playing again.
    if (mBonusType < 0 && owner && owner->mResourcesLoaded)
    {
        owner->mPlaying = false;
        owner->mPaused = true;
    }
    if (mHintScene)
    {
        finishMarker("ShowTrainingHint2");
        playMarker(mBonusType == kFireLaunchBonus ? "ShowTrainingHint3" : "HideAll");
    }
    if (mBonusType != kFireLaunchBonus)
    {
        // Gives the level back to the elements that activate switched off. The fire-launch type
        // returns above this effect because it never switched them off.
        switchOthers(true);
        return;
    }
    mStage = kFireLaunch;
    setIndicator(kIndicatorToLaunch);
}

void BurningChipsTrainingGameElement::finishTraining()
{
    if (owner && owner->mResourcesLoaded)
    {
        owner->mPlaying = true;
        owner->mPaused = false;
    }
    mStage = kFinished;
    if (mHintScene)
    {
        finishMarker("ShowTrainingHint3");
        playMarker("HideAll");
    }
}

void BurningChipsTrainingGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (!chips || (mStage != kFirstSwap && mStage != kSecondSwap))
        return;
    // The reference stays on the swap that was current when the chips were destroyed, even after
    // the call below has moved mStage on.
    const Swap& swap = mStage == kFirstSwap ? mFirstSwap : mSecondSwap;
    for (const Chip* chip : *chips)
    {
        if (!chip || !onSwapCell(*chip, swap))
            continue;
        if (mStage == kFirstSwap)
            showSecondSwap();
        else
            finishSwaps();
        // One chip is enough. Without this return, a second chip of the same match would find
        // mStage already at kSecondSwap and finish that step before the player had seen it.
        return;
    }
}

void BurningChipsTrainingGameElement::update(float dt)
{
    if (mOthersToHold)
    {
        mOthersToHold = false;
        // The stage is tested again because a tutorial without swaps is over by now, and its
        // neighbours must stay on.
        if (mStage == kFirstSwap || mStage == kSecondSwap)
            switchOthers(false);
    }
    // A borrowed node is neither tinted, updated nor drawn by this element; it only has its
    // markers played and finished.
    if (mOwnsHintScene && mHintScene)
    {
        tintNode(mHintScene, VX::Color::fromBytes(255, 255, 255, 255), fieldVisibility(owner));
        mHintScene->update(dt);
    }
    if (mStage != kFireLaunch)
        return;
    // The target must drop below 0.2 from the 0.4 set by finishSwaps; exactly 0.2 is not yet a
    // launch.
    if (const ProgressiveScene* progress = indicatorProgress(); progress && progress->mTargetValue < kIndicatorLaunched)
        finishTraining();
}

void BurningChipsTrainingGameElement::drawBottomLayers()
{
    if (mOwnsHintScene && mHintScene)
        AE::drawScene(mHintScene);
}

int BurningChipsTrainingGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mDestroyingChipsInspector)
        out.saveObject("mDestroyingChipsInspector", *mDestroyingChipsInspector);
    const int result = out.saveInt("istage", mStage);
    if (!mOwnsHintScene || !mHintScene)
        return result;
    ScenenodeSaveData scene(mHintScene);
    return out.saveObject("sceneSaveData", scene);
}

int BurningChipsTrainingGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mDestroyingChipsInspector)
        in.loadObject("mDestroyingChipsInspector", *mDestroyingChipsInspector);
    std::int32_t stage = mStage;
    int result = in.loadInt("istage", stage);
    // A damaged save's unknown step would hold the level's goal for ever.
    mStage = stage >= kFirstSwap && stage <= kFireLaunch ? stage : kFinished;
    ScenenodeSaveData scene;
    // Read before the step is shown but applied after it, because showing a step plays and
    // finishes markers and would overwrite a state restored earlier.
    if (mOwnsHintScene && mHintScene)
        result = in.loadObject("sceneSaveData", scene);
    // The first start granted the fire rush, so on reloading the parameters have turned -1 into
    // kSkipped (-2). It is put back to -1 here, since the steps below compare with
    // kFireLaunchBonus to choose their hints, indicator and pause.
    if (mBonusType < 0)
        mBonusType = kFireLaunchBonus;
    switch (mStage)
    {
    case kFirstSwap:
        showFirstSwap();
        break;
    case kSecondSwap:
        showSecondSwap();
        break;
    case kFireLaunch:
        // Replays the end of the swaps: for type -1 this unlocks the cells, shows the third hint,
        // sets the indicator to 0.4 again and comes back to kFireLaunch.
        finishSwaps();
        break;
    default:
        break;
    }
    // The step shown again, its hint scene plays on from where it was.
    if (mOwnsHintScene && mHintScene && result == 0)
        scene.restore(mHintScene);
    return result;
}
