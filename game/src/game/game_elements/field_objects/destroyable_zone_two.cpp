/*
 * Holds cells of the field shut and opens each one when a chip is destroyed right beside it.
 * loadParameters makes one entry per zone cell, closes those cells and only then widens the
 * trigger to the whole field, so that onChipsDestroyed hears of the chips around the blocks. That
 * callback marks blocks, reopens their cells and starts the finish, while update places and tints
 * the block scenes for drawBottomLayers. mZonesList links all these steps and is what the progress
 * is computed from.
 */
#include "game/game_elements/field_objects/destroyable_zone_two.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cstdlib>

DestroyableZoneTwo::DestroyableZoneTwo(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner)
{
}

// The trigger goes first because its callback holds this element; the block scenes are freed
// afterwards, together with mZonesList.
DestroyableZoneTwo::~DestroyableZoneTwo()
{
    goal_trigger::release(manager, mTrigger);
    if (mOwnScene)
        delete mScene;
}

void DestroyableZoneTwo::loadParameters(const pugi::xml_node& node)
{
    mTrigger = zone_cells::zoneTrigger(manager, node, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mZoneNodeName = getStringParameter(node, "zoneNodeName");
    mZoneMarkerName = getStringParameter(node, "zoneMarkerName");
    // Asked once for all cells. If the name is refused, the blocks get no scene but still close
    // their cells and count toward the progress.
    const bool zoneSceneKnown = ElementParameters::knownScene("zoneNodeName", mZoneNodeName);
    if (mTrigger)
    {
        GameFieldProperties* grid = zone_cells::levelCells(owner);
        // Must run before addAllFieldCells widens this same zone, or every cell of the field would
        // become a block.
        for (const VX::Vector2<int>& cell : mTrigger->mZone.mCells)
        {
            SceneZoneCell& zone = mZonesList.emplace_back();
            zone.mCell = cell;
            if (zoneSceneKnown)
                zone.mNode.reset(AE::loadScene(mZoneNodeName.c_str()));
        }
        // No chip is placed or born in a block's cell until the block is down.
        zone_cells::closeLevelCells(owner, grid, mTrigger->mZone.mCells, node.child("Zone").attribute("name").as_string("Zone"));
        // Chips destroyed anywhere may be a block's neighbour.
        mTrigger->mZone.addAllFieldCells();
    }
    goal_trigger::enlist(manager, mTrigger);
    mFinishMarkerName = getStringParameter(node, "finishMarkerName");
    const std::string scene = getStringParameter(node, "sceneName");
    if (!scene.empty())
        mScene = resolveSceneNode(scene, mOwnScene);
    const std::string notTarget = getStringParameter(node, "isElementNotTarget");
    mIsTarget = notTarget != "1" && notTarget != "true";
    mDestroySound = ElementSound("block_destr_sound");
}

void DestroyableZoneTwo::activate()
{
    if (mScene)
        mScene->setEnabled(true);
    goal_trigger::switchOn(mTrigger);
}

void DestroyableZoneTwo::deactivate() { goal_trigger::switchOff(mTrigger); }

void DestroyableZoneTwo::update(float dt)
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    // Every channel follows the field's visibility: the blocks fade (and darken) with it.
    const auto channel = static_cast<std::uint32_t>(std::clamp(fieldVisibility(owner), 0.0f, 1.0f) * 255.0f);
    // Visibility 0.5 gives 127.5, cut to 127, so the colour is 0x7F7F7F7F. The clamp keeps the
    // channel within 0..255, so no byte spills into its neighbour.
    const VX::Color fade(channel << 24 | channel << 16 | channel << 8 | channel);
    for (SceneZoneCell& zone : mZonesList)
    {
        if (!zone.mNode)
            continue;
        // Cell size times cell index plus the grid offset: with cells 60 wide and an offset of 20,
        // column 3 lands at 200. Without a field or grid the node keeps its last position but is
        // still tinted and advanced.
        if (field && grid)
            zone.mNode->setWorldPosition(
                {field->mCellWidth * static_cast<float>(zone.mCell.x) + static_cast<float>(grid->mGridOffsetX),
                 field->mCellHeight * static_cast<float>(zone.mCell.y) + static_cast<float>(grid->mGridOffsetY)});
        zone.mNode->setColor(fade);
        zone.mNode->update(dt);
    }
    if (mOwnScene && mScene)
        mScene->update(dt);
}

void DestroyableZoneTwo::drawTopLayers() { goal_scene::drawOwnedTop(mScene, mOwnScene); }

void DestroyableZoneTwo::drawMiddleLayers() { goal_scene::drawOwnedMiddle(mScene, mOwnScene); }

void DestroyableZoneTwo::drawBottomLayers()
{
    for (SceneZoneCell& zone : mZonesList)
        if (zone.mNode)
            AE::drawScene(zone.mNode.get());
    goal_scene::drawOwnedBottom(mScene, mOwnScene);
}

void DestroyableZoneTwo::onChipsDestroyed(std::vector<Chip*>* chips)
{
    GameFieldProperties* grid = zone_cells::workingCells(owner);
    bool destroyed = false;
    for (const Chip* chip : *chips)
    {
        const VX::Vector2<int> at = zone_cells::chipCell(*chip);
        for (SceneZoneCell& zone : mZonesList)
        {
            const int dx = std::abs(zone.mCell.x - at.x);
            const int dy = std::abs(zone.mCell.y - at.y);
            // For a block at (3,4), a chip at (3,5) gives 0 + 1 and opens it; (4,5) gives 2 and
            // the block's own cell gives 0, so neither does. The mDestroy test keeps a second
            // neighbour from replaying the marker. The scan goes on after a hit, so a chip between
            // two blocks opens both.
            if (zone.mDestroy || dx + dy != 1)
                continue;
            zone_cells::setClosed(grid, zone.mCell, false);
            zone.mDestroy = true;
            destroyed = true;
            // The block is already marked and its cell open, so a missing scene or marker costs
            // only the animation.
            if (zone.mNode)
                if (AE::Marker* marker = zone_cells::markerHolder(zone.mNode.get(), true)->findMarker(mZoneMarkerName))
                    marker->play(false);
        }
    }
    if (destroyed)
        mDestroySound.play();
    if (getProgress() > 0.99f && mScene && !mFinishMarkerName.empty())
    {
        AE::Marker* marker = zone_cells::markerHolder(mScene, mOwnScene)->getMarker(mFinishMarkerName);
        if (marker && marker->getState() != AE::Marker::kPlaying)
            marker->play(false);
        // The empty name is what makes the finish a single event: later batches fail the test
        // above. It is emptied even when no marker was found.
        mFinishMarkerName.clear();
    }
}

float DestroyableZoneTwo::getProgress()
{
    // Answered before the list is looked at, so blocks still standing make no difference.
    if (!mIsTarget)
        return 1.01f;
    return zone_cells::destroyedShare(mZonesList);
}

int DestroyableZoneTwo::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveVector("mZonesList", mZonesList);
    // Saving also changes the live scenes: blocks already destroyed are switched to their
    // destroyed look, after the list has been written.
    for (SceneZoneCell& zone : mZonesList)
        if (zone.mDestroy)
            zone.showDestroyed();
    return out.saveBool("mIsTarget", mIsTarget);
}

int DestroyableZoneTwo::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    in.loadVector("mZonesList", mZonesList);
    // The restored flags alone do not change a scene, so it is set here, without playing the
    // block's marker or the sound.
    for (SceneZoneCell& zone : mZonesList)
        if (zone.mDestroy)
            zone.showDestroyed();
    const int result = in.loadBool("mIsTarget", mIsTarget);
    // Tested only after mIsTarget was read, because getProgress depends on it.
    if (getProgress() > 0.99f)
        mFinishMarkerName.clear();
    return result;
}
