/*
 * Turns destroyed chips into hits on a group of bolts and shows the hits made on a progress scene.
 * Loading reads the heads, the step and the scene, then empties the level's cells along the lines;
 * activation resets the remaining hits and closes those lines on the working grid. The trigger's
 * callback then moves the heads, opens cells and lowers mHitCount, from which getProgress derives
 * the share that update passes to the display. The moved heads and the remaining hits are saved,
 * while the step and the needed hits come from the level.
 */
#include "game/game_elements/field_objects/bolt_game_element.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/trigger_manager.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>

BoltGameElement::BoltGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

BoltGameElement::~BoltGameElement()
{
    // The trigger's callback holds this element, so the trigger is handed back before any member
    // goes.
    goal_trigger::release(manager, mTrigger);
    mBoltScene.reset();
}

void BoltGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    TriggerZone heads;
    heads.loadFromXml(node.child("Zone"));
    for (const VX::Vector2<int>& cell : heads.mCells)
        mZonesList.push_back({cell, false});
    mMarkerName = getStringParameter(node, "markerName");
    // Past the largest grid a step leaves the field at once; the line walk stays within int.
    mStepX = ElementParameters::count(node, "stepX", 0, -32, 32);
    mStepY = ElementParameters::count(node, "stepY", 0, -32, 32);
    bool owned = false;
    const std::string reference = getStringParameter(node, "sceneName");
    mScene = reference.empty() ? nullptr : resolveSceneNode(reference, owned);
    mBoltScene = std::make_unique<ProgressiveScene>();
    if (mScene)
    {
        mScene->setEnabled(true);
        mScene->setPlaying(false, true);
        mBoltScene->setParametres(mScene, mMarkerName.c_str(), owned, 0, 0, 0.0f);
    }
    mHintCount = ElementParameters::count(node, "hintCount", 0, 0, 9999);
    mChipGroup = ElementParameters::count(node, "chipGroup", ElementParameters::kChipGroup);
    // Set here too, so that the progress starts at 0 and not at 1 if it is read before activation.
    mHitCount = mHintCount;
    // The lines close when the bolt switches on; a chip the level places in one would be shut in.
    GameFieldProperties* level = zone_cells::levelCells(owner);
    // lineCells uses the heads and both steps, so this has to come after they are read.
    zone_cells::emptyLevelCells(owner, level, lineCells(level), node.child("Zone").attribute("name").as_string("Zone"));
}

void BoltGameElement::activate()
{
    mHitCount = mHintCount;
    goal_trigger::switchOn(mTrigger);
    closeLines(zone_cells::workingCells(owner));
}

// Walks from each head until a cell falls off the grid; columns count from 0 but rows from 1. With
// a head at (2, 3), step (1, 0) and width 5 it gives (3, 3) and (4, 3), then stops at x = 5.
std::vector<VX::Vector2<int>> BoltGameElement::lineCells(const GameFieldProperties* grid) const
{
    std::vector<VX::Vector2<int>> cells;
    // Without a step the line would never leave the head's cell.
    if (!grid || (mStepX == 0 && mStepY == 0))
        return cells;
    for (const ZoneCell& head : mZonesList)
        for (int k = 1;; ++k)
        {
            const VX::Vector2<int> cell{head.mCell.x + k * mStepX, head.mCell.y + k * mStepY};
            if (cell.x < 0 || cell.x >= grid->mGridWidth || cell.y < 1 || cell.y > grid->mGridHeight)
                break;
            cells.push_back(cell);
        }
    return cells;
}

void BoltGameElement::closeLines(GameFieldProperties* grid) const
{
    for (const VX::Vector2<int>& cell : lineCells(grid))
        zone_cells::setClosed(grid, cell, true);
}

void BoltGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void BoltGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    if (mHitCount <= 0)
        return;
    // The search ends at the first chip that fits, so a batch costs one hit at most. It finishes
    // before the heads move, so no head is tested at its new cell against the same batch.
    const bool hit = std::any_of(chips->begin(), chips->end(), [&](const Chip* chip) {
        if (mChipGroup != 0 && chip->mGroup != mChipGroup)
            return false;
        return std::any_of(mZonesList.begin(), mZonesList.end(),
                           [&](const ZoneCell& head) { return zone_cells::restsAt(*chip, head.mCell); });
    });
    if (!hit)
        return;
    GameFieldProperties* grid = zone_cells::workingCells(owner);
    for (ZoneCell& head : mZonesList)
    {
        // The stored head itself moves, so the next hit must land on the cell just opened: with
        // step (1, 0) a head at (2, 3) goes to (3, 3).
        head.mCell = {head.mCell.x + mStepX, head.mCell.y + mStepY};
        zone_cells::setClosed(grid, head.mCell, false);
    }
    --mHitCount;
}

float BoltGameElement::getProgress()
{
    // mHitCount counts down, so 3 left of 4 gives 1 - 3/4 = 0.25. The cast to double keeps the
    // division from being a whole-number one.
    const float progress = mHintCount > 0 ? static_cast<float>(1.0 - static_cast<double>(mHitCount) / mHintCount) : 1.0f;
    if (mBoltScene)
        mBoltScene->mTargetValue = progress;
    return progress;
}

void BoltGameElement::update(float dt)
{
    if (!mBoltScene)
        return;
    getProgress(); // the display's target follows the hits even when nobody asks
    goal_scene::advanceDisplay(*mBoltScene, dt);
}

void BoltGameElement::drawBottomLayers()
{
    if (mBoltScene && mBoltScene->mOwnScene && mBoltScene->getScene())
        AE::drawScene(mBoltScene->getScene());
}

int BoltGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    if (mBoltScene)
        out.saveObject("mBoltScene", *mBoltScene);
    out.saveVector("mZonesList", mZonesList);
    return out.saveInt("mHitCount", mHitCount);
}

int BoltGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    loadProgressiveScene(in, "mBoltScene", mBoltScene);
    in.loadVector("mZonesList", mZonesList);
    const int result = in.loadInt("mHitCount", mHitCount);
    // A damaged save must not make the progress leave 0..1.
    mHitCount = std::clamp(mHitCount, 0, std::max(mHintCount, 0));
    return result;
}
