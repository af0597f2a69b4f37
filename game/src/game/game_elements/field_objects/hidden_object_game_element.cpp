/*
 * Shows an object scene only through the cells that have been cleared, and starts its appearing
 * node once no covered cell is left. The trigger's zone is the shared state: it holds the cells
 * still covered, while mFullZone keeps the complete set, and drawing, progress and saving all
 * compare against one or both. update notices the empty zone and sets mAppeared, so the node is
 * started once. load relies on loadParameters having built the trigger and the scene before it.
 */
#include "game/game_elements/field_objects/hidden_object_game_element.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/core/cell_counter_trigger.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/game_field_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr std::int32_t kBonusMark = 6;
// coveredCells returns a reference, so the empty answer needs a vector that outlives the call.
const std::vector<VX::Vector2<int>> kNoCells;

} // namespace

HiddenObjectGameElement::HiddenObjectGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

HiddenObjectGameElement::~HiddenObjectGameElement() { goal_trigger::release(manager, mTrigger); }

void HiddenObjectGameElement::loadParameters(const pugi::xml_node& node)
{
    const std::string file = getStringParameter(node, "ObjectSceneFile");
    if (file.empty())
        ElementParameters::warn("ObjectSceneFile", "names no scene; the object is not shown");
    else
        mObjectScene.reset(ElementParameters::scene("ObjectSceneFile", file));
    if (mObjectScene)
    {
        mObjectPosition = ElementParameters::point(node, "ObjectScenePosx", "ObjectScenePosy");
        const std::string appearing = getStringParameter(node, "ObjectSceneAppearingNode");
        // An empty path and a path that finds nothing end the same way: the root itself becomes
        // the appearing node, so mAppearingNode is set whenever there is a scene.
        mAppearingNode = appearing.empty() ? nullptr : mObjectScene->findByPath(appearing.c_str());
        if (!mAppearingNode)
            mAppearingNode = mObjectScene.get();
        // Everything around the appearing node lives from the start; it waits at its first frame.
        mObjectScene->play(true);
        // The stop has to follow the play of the whole scene, which would otherwise set the
        // waiting node going again.
        mAppearingNode->stop(true);
    }
    if (!manager)
        return;
    mTrigger = new CellCounterTrigger(manager->getTriggerManager());
    mTrigger->mZone.loadFromXml(findZone(node, "ObjectZone"));
    // The starting count is the divisor of getProgress and must be taken while the zone is still
    // complete.
    mInitialCellCount = static_cast<int>(mTrigger->mZone.mCells.size());
    // One kind for each colour group from 0 to 6, seven in all, each paired with the bonus mark.
    for (std::uint8_t group = 0; group <= 6; ++group)
        mTrigger->mKinds.push_back({kBonusMark, group});
    goal_trigger::enlist(manager, mTrigger);
    // A copy, because the trigger's own list shrinks as cells are cleared and the mask needs the
    // cells that have left it.
    mFullZone = mTrigger->mZone.mCells;
}

const std::vector<VX::Vector2<int>>& HiddenObjectGameElement::coveredCells() const
{
    return mTrigger ? mTrigger->mZone.mCells : kNoCells;
}

void HiddenObjectGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void HiddenObjectGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void HiddenObjectGameElement::restoreAfterLoad() { goal_trigger::switchOn(mTrigger); }

void HiddenObjectGameElement::update(float dt)
{
    if (!mObjectScene)
        return;
    // Placed before the update, which carries the place into the drawn transform.
    if (const GameFieldProperties* grid = zone_cells::workingCells(owner))
        mObjectScene->setPosition({mObjectPosition.x + static_cast<float>(grid->mInitialGridOffsetX),
                                   mObjectPosition.y + static_cast<float>(grid->mInitialGridOffsetY) + grid->mCellHeight});
    fadeNode(mObjectScene.get(), fieldVisibility(owner));
    mObjectScene->update(dt);
    // A zone that was empty from the start also passes here, so the object then appears at the
    // first update.
    if (mTrigger && coveredCells().empty() && !mAppeared)
    {
        mAppearingNode->play(true);
        mAppeared = true;
    }
}

// The scene is split at 0 between the bottom and the middle pass, so chips can be drawn between
// its two parts; both go through the same mask.
void HiddenObjectGameElement::drawBottomLayers() { drawMasked(-FLT_MAX, 0.0f); }

void HiddenObjectGameElement::drawMiddleLayers() { drawMasked(0.0f, FLT_MAX); }

void HiddenObjectGameElement::drawMasked(float from, float to)
{
    const GameFieldProperties* grid = zone_cells::workingCells(owner);
    if (!mObjectScene || !grid)
        return;
    const VX::Vector2<float> cellSize{grid->mCellWidth, grid->mCellHeight};
    const std::vector<VX::Vector2<int>>& covered = coveredCells();
    drawThroughMask(
        [&] {
            // The mask is made of the cleared cells, those in mFullZone but no longer covered:
            // with 12 cells and 9 still covered, 3 quads are drawn.
            for (const VX::Vector2<int>& cell : mFullZone)
                if (std::find(covered.begin(), covered.end(), cell) == covered.end())
                    mCover.draw({static_cast<float>(cell.x) * cellSize.x + static_cast<float>(grid->mGridOffsetX),
                                 static_cast<float>(cell.y) * cellSize.y + static_cast<float>(grid->mGridOffsetY)},
                                cellSize);
        },
        [&] { AE::drawSceneRange(mObjectScene.get(), from, to); });
}

float HiddenObjectGameElement::getProgress()
{
    if (mInitialCellCount <= 0)
        return 1.0f;
    // With 12 cells at the start and 3 still covered this gives 1 - 3 / 12 = 0.75.
    return 1.0f - static_cast<float>(coveredCells().size()) / static_cast<float>(mInitialCellCount);
}

int HiddenObjectGameElement::save(SaveGameOutputSerializer& out)
{
    const int result = IGameElement::save(out);
    if (!mTrigger)
        return result;
    out.saveObject("mTrigger", *mTrigger);
    saveCells(out, "mCoveredCells", mTrigger->mZone.mCells);
    out.saveBool("mAppeared", mAppeared);
    return out.saveFloat("mAppearTime", mAppeared && mAppearingNode ? mAppearingNode->getMaxCurrentTime() : 0.0f);
}

int HiddenObjectGameElement::load(SaveGameInputSerializer& in)
{
    const int result = IGameElement::load(in);
    if (!mTrigger)
        return result;
    in.loadObject("mTrigger", *mTrigger);
    // mFullZone is passed along as the set the saved cells are held against, so it must already be
    // filled by loadParameters.
    zone_cells::loadCellsWithin(in, "mCoveredCells", mTrigger->mZone.mCells, mFullZone);
    // An object that has appeared goes on from where its appearing stood, not played again; a save
    // without the flag plays it once the zone is clear, as before.
    bool appeared = false;
    float time = 0.0f;
    in.loadBool("mAppeared", appeared);
    in.loadFloat("mAppearTime", time);
    // The flag counts only together with an empty zone. Setting mAppeared here keeps update from
    // starting the node again from its beginning.
    if (appeared && coveredCells().empty() && mAppearingNode)
    {
        mAppeared = true;
        mAppearingNode->play(true);
        // The time comes from the save, so a value that is not finite, or is negative, becomes 0.
        // It is set after play so that the node runs on from there.
        mAppearingNode->setTime(std::isfinite(time) ? std::max(time, 0.0f) : 0.0f, true);
    }
    return result;
}
