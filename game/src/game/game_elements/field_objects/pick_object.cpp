/*
 * Gives a zone of cells to a CellCounterTrigger and reads the goal from how many are left, while
 * keeping the trigger's scene in place on the field. loadParameters must come first: it makes the
 * trigger, and without one the drawing, updating and progress methods have nothing to work on. The
 * trigger's cell list is the shared state, read by getProgress and carried through save and load.
 */
#include "game/game_elements/field_objects/pick_object.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/cell_counter_trigger.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

namespace {

// Far end of the depth ranges of the two draw passes, which split the scene at depth 0.
constexpr float kDepthBound = 100000.0f;

} // namespace

PickObject::PickObject(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

PickObject::~PickObject() { goal_trigger::release(manager, mTrigger); }

void PickObject::loadParameters(const pugi::xml_node& node)
{
    // Without a manager there is no trigger, and getProgress then reports 1.0.
    if (!manager)
        return;
    mTrigger = new CellCounterTrigger(manager->getTriggerManager());
    mTrigger->mZone.loadFromXml(findZone(node, "PickZone"));
    goal_trigger::enlist(manager, mTrigger);
    // Taken from the full zone of the level and not saved, so after a load the progress is still
    // measured against all the cells.
    mInitialCellCount = static_cast<int>(mTrigger->mZone.mCells.size());
    const std::string file = getStringParameter(node, "SceneFile");
    mTrigger->mScene = ElementParameters::scene("SceneFile", file);
    // The field's grid may not stand yet while the level loads (the puzzle mode builds it after
    // the elements): the place on the field is added at each update.
    if (mTrigger->mScene)
        mScenePosition = mTrigger->mScene->getPosition() +
                         VX::Vector2<float>{static_cast<float>(ElementParameters::screenPoint(node, "ScenePosx")),
                                            static_cast<float>(ElementParameters::screenPoint(node, "ScenePosy"))};
    mTrigger->mDestroyAnimation = getStringParameter(node, "DestroyAnim");
    mTrigger->mDeadAnimation = getStringParameter(node, "DeadAnim");
}

void PickObject::activate() { goal_trigger::switchOn(mTrigger); }

void PickObject::deactivate() { goal_trigger::switchOff(mTrigger); }

void PickObject::restoreAfterLoad() { goal_trigger::switchOn(mTrigger); }

// The place is worked out afresh from mScenePosition each time, so it follows the grid without
// adding up: a place of (10, 20), a grid offset of (100, 50) and a cell height of 64 give (110,
// 134). Without a grid the scene stays where it was but is still faded and updated.
void PickObject::update(float dt)
{
    if (!mTrigger || !mTrigger->mScene)
        return;
    // Placed before the update, which carries the place into the drawn transform.
    if (const GameFieldProperties* grid = zone_cells::workingCells(owner))
        mTrigger->mScene->setPosition({mScenePosition.x + static_cast<float>(grid->mInitialGridOffsetX),
                                       mScenePosition.y + static_cast<float>(grid->mInitialGridOffsetY) + grid->mCellHeight});
    fadeNode(mTrigger->mScene, fieldVisibility(owner));
    mTrigger->mScene->update(dt);
}

void PickObject::drawTopLayers()
{
    if (mTrigger && mTrigger->mScene)
        AE::drawSceneRange(mTrigger->mScene, 0.0f, kDepthBound);
}

void PickObject::drawBottomLayers()
{
    if (mTrigger && mTrigger->mScene)
        AE::drawSceneRange(mTrigger->mScene, -kDepthBound, 0.0f);
}

float PickObject::getProgress()
{
    if (!mTrigger || mInitialCellCount <= 0)
        return 1.0f;
    // With 8 cells at the start and 6 left this is 1 - 6/8 = 0.25.
    return 1.0f - static_cast<float>(mTrigger->mZone.mCells.size()) / static_cast<float>(mInitialCellCount);
}

int PickObject::save(SaveGameOutputSerializer& out)
{
    const int result = IGameElement::save(out);
    if (!mTrigger)
        return result;
    out.saveObject("mTrigger", *mTrigger);
    return saveCells(out, "mLeftCells", mTrigger->mZone.mCells);
}

int PickObject::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    if (!mTrigger)
        return result;
    in.loadObject("mTrigger", *mTrigger);
    // A copy, because the next call writes into the same list while these cells serve as its
    // limit.
    const std::vector<VX::Vector2<int>> placed = mTrigger->mZone.mCells;
    zone_cells::loadCellsWithin(in, "mLeftCells", mTrigger->mZone.mCells, placed);
    return result;
}
