/*
 * Closes the cells of a zone while the level loads and fades a scene along with the field. The
 * closing happens once, in loadParameters; activate and deactivate switch just the trigger and do
 * not open the cells again. mSceneOwned, settled at load, decides whether this element also
 * updates, draws and deletes the scene.
 */
#include "game/game_elements/field_objects/cell_reserver.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <pugixml.hpp>

CellReserver::CellReserver(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

CellReserver::~CellReserver()
{
    goal_trigger::release(manager, mTrigger);
    if (mSceneOwned)
        delete mScene;
}

void CellReserver::loadParameters(const pugi::xml_node& node)
{
    mTrigger = zone_cells::zoneTrigger(manager, node, nullptr);
    goal_trigger::enlist(manager, mTrigger);
    const std::string reference = getStringParameter(node, "sceneName");
    // resolveSceneNode fills in mSceneOwned. With no name given, the flag keeps its initial false
    // and there is no scene to delete.
    mScene = reference.empty() ? nullptr : resolveSceneNode(reference, mSceneOwned);
    // The zone is read into a local of its own, so closing the cells does not depend on the
    // trigger.
    TriggerZone zone;
    zone.loadFromXml(node.child("Zone"));
    zone_cells::closeLevelCells(owner, zone_cells::levelCells(owner), zone.mCells,
                               node.child("Zone").attribute("name").as_string("Zone"));
}

void CellReserver::activate() { goal_trigger::switchOn(mTrigger); }

void CellReserver::deactivate() { goal_trigger::switchOff(mTrigger); }

void CellReserver::update(float dt)
{
    if (!mScene)
        return;
    // The fade applies to a node of the mode as well, unlike the update below.
    fadeNode(mScene, fieldVisibility(owner));
    // A node of the mode's back scene is updated with it.
    if (mSceneOwned)
        mScene->update(dt);
}

void CellReserver::drawMiddleLayers()
{
    // A node of the mode's back scene is drawn with it.
    if (mScene && mSceneOwned)
        AE::drawScene(mScene);
}

int CellReserver::save(SaveGameOutputSerializer& out)
{
    const int result = IGameElement::save(out);
    // With a trigger, its result is the one returned and that of the base save is dropped; load
    // does the same.
    if (mTrigger)
        return out.saveObject("mTrigger", *mTrigger);
    return result;
}

int CellReserver::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    if (mTrigger)
        return in.loadObject("mTrigger", *mTrigger);
    return result;
}
