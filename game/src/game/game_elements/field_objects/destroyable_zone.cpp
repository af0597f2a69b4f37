/*
 * Keeps a per-cell record of where chips were destroyed and plays a finish marker once that record
 * is full. loadParameters copies the trigger's zone cells into mZonesList before the trigger is
 * enlisted; from then on the trigger's callback, onChipsDestroyed, marks cells, and getProgress
 * computes its share from the same list. A load replaces the marks first and only then judges
 * whether the goal had been reached.
 */
#include "game/game_elements/field_objects/destroyable_zone.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>

namespace {

constexpr std::int32_t kBonusMark = 6;

} // namespace

DestroyableZone::DestroyableZone(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

DestroyableZone::~DestroyableZone()
{
    // Its callback points here: the trigger goes with the element.
    goal_trigger::release(manager, mTrigger);
    if (mOwnScene)
        delete mScene;
}

void DestroyableZone::loadParameters(const pugi::xml_node& node)
{
    mTrigger = zone_cells::zoneTrigger(manager, node, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    if (mTrigger)
        for (const VX::Vector2<int>& cell : mTrigger->mZone.mCells)
            mZonesList.push_back({cell, false});
    goal_trigger::enlist(manager, mTrigger);
    mFinishMarkerName = getStringParameter(node, "finishMarkerName");
    mOnlyBonus = ElementParameters::flag(node, "bonusOnly");
    const std::string scene = getStringParameter(node, "sceneName");
    if (!scene.empty())
        mScene = resolveSceneNode(scene, mOwnScene);
    if (mScene) // checked here, where the line can name the level and the key
        ElementParameters::marker("finishMarkerName", zone_cells::markerHolder(mScene, mOwnScene), mFinishMarkerName);
}

void DestroyableZone::activate()
{
    if (mScene)
        mScene->setEnabled(true);
    goal_trigger::switchOn(mTrigger);
}

void DestroyableZone::deactivate() { goal_trigger::switchOff(mTrigger); }

void DestroyableZone::update(float dt)
{
    // The manager hands the trigger its chips before this; a "@back" scene is the mode's.
    if (mOwnScene && mScene)
        mScene->update(dt);
}

void DestroyableZone::drawTopLayers() { goal_scene::drawOwnedTop(mScene, mOwnScene); }

void DestroyableZone::drawMiddleLayers() { goal_scene::drawOwnedMiddle(mScene, mOwnScene); }

void DestroyableZone::drawBottomLayers() { goal_scene::drawOwnedBottom(mScene, mOwnScene); }

bool DestroyableZone::allDestroyed() const
{
    // std::all_of holds on an empty range, so a list without cells counts as fully destroyed.
    return std::all_of(mZonesList.begin(), mZonesList.end(), [](const ZoneCell& zone) { return zone.mDestroy; });
}

void DestroyableZone::onChipsDestroyed(std::vector<Chip*>* chips)
{
    for (const Chip* chip : *chips)
    {
        if (mOnlyBonus)
        {
            // The mark must be among the types this chip lost; other chips are skipped before
            // their cell is worked out.
            const auto& lost = chip->mBehaviors.mDestroyedTypes;
            if (std::find(lost.begin(), lost.end(), kBonusMark) == lost.end())
                continue;
        }
        const VX::Vector2<int> cell = zone_cells::chipCell(*chip);
        // The scan runs through the whole list, so a cell listed twice gets both entries marked;
        // marking a cell again changes nothing.
        for (ZoneCell& zone : mZonesList)
            if (zone.mCell == cell)
                zone.mDestroy = true;
    }
    // Reached on each batch, even one that marked nothing new. The name emptied by load stops the
    // finish here.
    if (!allDestroyed() || !mScene || mFinishMarkerName.empty())
        return;
    AE::ISceneNode* holder = zone_cells::markerHolder(mScene, mOwnScene);
    AE::Marker* marker = holder->findMarker(mFinishMarkerName);
    if (!marker) // told at load
        return;
    if (marker->getState() != AE::Marker::kPlaying)
        marker->play(false);
}

float DestroyableZone::getProgress() { return zone_cells::destroyedShare(mZonesList); }

// Writes in the order load reads. The trigger's part is skipped on both sides when it is null, so
// the two match only if loadParameters had the same outcome on both.
int DestroyableZone::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveVector("mZonesList", mZonesList);
    return out.saveBool("mOnlyBonus", mOnlyBonus);
}

int DestroyableZone::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    in.loadVector("mZonesList", mZonesList);
    const int result = in.loadBool("mOnlyBonus", mOnlyBonus);
    // Four of four cells give 1.0 and pass, three of four give 0.75 and do not. The switch-off
    // comes after the trigger's own state was read, so that read cannot undo it.
    if (getProgress() > 0.99f)
    {
        mFinishMarkerName.clear();
        deactivate();
    }
    return result;
}
