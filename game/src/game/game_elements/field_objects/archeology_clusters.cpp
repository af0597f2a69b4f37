/*
 * Uncovers the clusters of a zone as chips are destroyed on or near them and reports the uncovered
 * share as progress. Destroyed chips reach onChipsDestroyed through the trigger; it picks the
 * cells, uncover takes each out of the zone and starts its fade, and update carries the fades to
 * their end. mClustersZone holds the cells still covered, mZoneCells the full set. loadParameters
 * has to run before load, which needs that set, the scene and the fade's duration.
 */
#include "game/game_elements/field_objects/archeology_clusters.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_numbers.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>

namespace {

// Layer types that reach beyond the chip's own cell: the first uncovers the four neighbours, the
// second also the four cells two steps away in a straight line.
constexpr std::int32_t kBonusStage1 = 1;
constexpr std::int32_t kBonusStage2 = 2;

bool holds(const std::vector<VX::Vector2<int>>& cells, const VX::Vector2<int>& cell)
{
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// The chip has a layer of the type, or has just lost one.
bool carries(const Chip& chip, std::int32_t type)
{
    const std::vector<std::int32_t>& lost = chip.mBehaviors.mDestroyedTypes;
    return chip.hasBehaviorType(type) || std::find(lost.begin(), lost.end(), type) != lost.end();
}

// Clamped because a fade's last step may overshoot: 0.6 s into a fade of 0.5 s gives 1 - 1.2 =
// -0.2.
VX::Color white(float alpha) { return VX::Color::fromFloats(1.0f, 1.0f, 1.0f, std::clamp(alpha, 0.0f, 1.0f)); }

} // namespace

// The node is a pointer into the present scene and is not saved; the cell is, and the element's
// load finds the node again by it.
int SpecClusterArcheologyGameElement::HidingCluster::save(SaveGameOutputSerializer& out)
{
    const int result = out.saveFloat("mTime", mTime);
    out.saveVector2Int("mClusterCell", mCell);
    return result;
}

int SpecClusterArcheologyGameElement::HidingCluster::load(SaveGameInputSerializer& in)
{
    const int result = in.loadFloat("mTime", mTime);
    in.loadVector2Int("mClusterCell", mCell);
    return result;
}

SpecClusterArcheologyGameElement::SpecClusterArcheologyGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

SpecClusterArcheologyGameElement::~SpecClusterArcheologyGameElement()
{
    // The trigger's callback captures this element, so it is released before anything the callback
    // uses goes away.
    goal_trigger::release(manager, mTrigger);
    if (mOwnScene)
        delete mScene;
}

void SpecClusterArcheologyGameElement::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mClustersZone.loadFromXml(findZone(node, "Zone"));
    // Copied while the zone is complete: uncover shrinks mClustersZone, while load needs the full
    // set and getProgress the first count.
    mZoneCells = mClustersZone.mCells;
    mInitialClusterCount = static_cast<unsigned>(mClustersZone.mCells.size());
    const std::string clusters = getStringParameter(node, "ClustersNode");
    mScene = resolveSceneNode(clusters, mOwnScene);
    if (clusters.empty())
        ElementParameters::warn("ClustersNode", "names no scene; the clusters are not shown");
    mBehaviorType = ElementParameters::behaviour("Behavior", getStringParameter(node, "Behavior"));
    mHideDuration = ElementParameters::number(node, "HideClusterDuration", ElementParameters::kSeconds);
}

void SpecClusterArcheologyGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void SpecClusterArcheologyGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void SpecClusterArcheologyGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    static const VX::Vector2<int> kNear[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    static const VX::Vector2<int> kFar[] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
    for (const Chip* chip : *chips)
    {
        const VX::Vector2<int> cell{FieldNumbers::cellOf(chip->mPosition.x), FieldNumbers::cellOf(chip->mPosition.y)};
        // A chip's own cell is uncovered for the element's behaviour type; a bonus alone reaches
        // the cells around it but not its own.
        if (carries(*chip, mBehaviorType))
            uncover(cell);
        // The field hands a chip on after its outer layer went: a bonus it set off is among the
        // lost layers by then.
        const bool cross = carries(*chip, kBonusStage2);
        if (!cross && !carries(*chip, kBonusStage1))
            continue;
        for (const VX::Vector2<int>& step : kNear)
            uncover({cell.x + step.x, cell.y + step.y});
        // A second-stage bonus at (4, 4) tries (3, 4), (5, 4), (4, 3) and (4, 5) above, then (2,
        // 4), (6, 4), (4, 2) and (4, 6). Cells off the field need no test here, as uncover ignores
        // what is not in the zone.
        if (cross)
            for (const VX::Vector2<int>& step : kFar)
                uncover({cell.x + step.x, cell.y + step.y});
    }
}

AE::ISceneNode* SpecClusterArcheologyGameElement::clusterNode(const VX::Vector2<int>& cell) const
{
    if (!mScene)
        return nullptr;
    // Cell (4, 7) is looked up as "/cluster_4_7", so the scene's node names must follow this
    // pattern.
    const std::string path = "/cluster_" + std::to_string(cell.x) + "_" + std::to_string(cell.y);
    return mScene->findByPath(path.c_str());
}

void SpecClusterArcheologyGameElement::uncover(const VX::Vector2<int>& cell)
{
    // This also stops repeats: a cell uncovered before has left the list, so a second chip starts
    // no second fade.
    if (!holds(mClustersZone.mCells, cell))
        return;
    // Removed before the node is looked up, so a missing node costs the fade but not the progress.
    mClustersZone.removeCell(cell);
    AE::ISceneNode* node = clusterNode(cell);
    if (!node)
    {
        const ElementParameters::Scope scope = parameterScope();
        ElementParameters::warn("ClustersNode", "has no node for the cluster at (" + std::to_string(cell.x) + ", " +
                                                    std::to_string(cell.y) + "); it is uncovered unseen");
        return;
    }
    mHidingClusters.push_back({node, 0.0f, cell});
}

void SpecClusterArcheologyGameElement::update(float dt)
{
    for (auto it = mHidingClusters.begin(); it != mHidingClusters.end();)
    {
        it->mTime += dt;
        // A zero duration has the cluster gone in its first update.
        const float alpha = mHideDuration > 0.0f ? 1.0f - it->mTime / mHideDuration : 0.0f;
        // The colour is set before the record can be erased, so the node is left at alpha 0. With
        // a duration of 0.5 and steps of 0.2 the alphas are 0.6, 0.2 and 0, and the third step
        // drops the record. A record without a node just runs out.
        if (it->mNode)
            it->mNode->setColor(white(alpha));
        if (mHideDuration < it->mTime || mHideDuration <= 0.0f)
            it = mHidingClusters.erase(it);
        else
            ++it;
    }
    if (mOwnScene && mScene)
    {
        tintNode(mScene, white(1.0f), fieldVisibility(owner));
        mScene->update(dt);
    }
}

void SpecClusterArcheologyGameElement::drawTopLayers() { goal_scene::drawOwnedTop(mScene, mOwnScene); }

void SpecClusterArcheologyGameElement::drawMiddleLayers() { goal_scene::drawOwnedMiddle(mScene, mOwnScene); }

void SpecClusterArcheologyGameElement::drawBottomLayers() { goal_scene::drawOwnedBottom(mScene, mOwnScene); }

float SpecClusterArcheologyGameElement::getProgress()
{
    // A zone without cells counts as finished, which also avoids a division by zero.
    if (mInitialClusterCount == 0)
        return 1.0f;
    // With 6 of 8 cells still covered this is 1 - 6 / 8 = 0.25. It rises when a cell is uncovered,
    // not when its fade ends.
    return 1.0f - static_cast<float>(mClustersZone.mCells.size()) / static_cast<float>(mInitialClusterCount);
}

int SpecClusterArcheologyGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveObject("mClustersZone", mClustersZone);
    // The key is spelled the same in load; changing it in one place would lose the fades, and in
    // both those of existing saves.
    return out.saveVector("mHidningClusters", mHidingClusters);
}

int SpecClusterArcheologyGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    in.loadObject("mClustersZone", mClustersZone);
    // Saved cells that the level's zone does not have are dropped; extra ones could outnumber the
    // initial count and push the progress below 0.
    std::erase_if(mClustersZone.mCells, [this](const VX::Vector2<int>& cell) { return !holds(mZoneCells, cell); });
    const int result = in.loadVector("mHidningClusters", mHidingClusters);
    // A NaN time compares false with the duration, so with a positive duration its record would
    // never be erased.
    std::erase_if(mHidingClusters, [](const HidingCluster& record) { return !std::isfinite(record.mTime); });
    // Colours are not saved: the node of every cell uncovered before the save is hidden again, and
    // one still fading (its record names its cell) fades on from where it stood. A record without
    // its cell (an older save) only runs out, its fade ended at once.
    for (const VX::Vector2<int>& cell : mZoneCells)
    {
        if (holds(mClustersZone.mCells, cell))
            continue;
        AE::ISceneNode* node = clusterNode(cell);
        if (!node)
            continue;
        const auto fading = std::find_if(mHidingClusters.begin(), mHidingClusters.end(),
                                         [&](const HidingCluster& record) { return !record.mNode && record.mCell == cell; });
        if (fading == mHidingClusters.end() || mHideDuration <= 0.0f)
        {
            node->setColor(white(0.0f));
            continue;
        }
        fading->mNode = node;
        // Set at once so that the node is right even if it is drawn before the next update: 0.1 s
        // into a fade of 0.5 s gives alpha 0.8.
        node->setColor(white(1.0f - fading->mTime / mHideDuration));
    }
    return result;
}
