/*
 * Turns chip destruction on the field into rotations of a four-part wheel or into comets that fill
 * its clusters. The destroyed-chips trigger calls onChipsDestroyed(), which either turns the wheel
 * at once or launches comets; the count itself goes up later, when update() moves the comets and
 * they call countArrival(). The quadrant number held by each cluster is the shared state: rotate()
 * advances it, onChipsDestroyed() searches by it, and showQuadrants() rebuilds the wheel's angle
 * from it after a load. loadParameters() has to run before update(), drawing, save() or load(),
 * because it creates the comet pool and the displays that they use without a check.
 */
#include "game/game_elements/field_objects/rotor_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core/log_system.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/core/scene_play_state.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_names.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>
#include <string>

namespace {

// In degrees, as showQuadrants() hands it to setRotation().
constexpr int kQuarterTurn = 90;
constexpr int kRotorChipColours = 8;

} // namespace

// Defined here and not in the header, where ProgressiveScene is only declared: the unique_ptr to
// it needs the full type to destroy it.
RotorGameElement::RotorCluster::RotorCluster() = default;
RotorGameElement::RotorCluster::~RotorCluster() = default;

// Node and marker pointers are left out; loadParameters() finds them again from the level, so only
// the counts and the display go into the save.
int RotorGameElement::RotorCluster::save(SaveGameOutputSerializer& out)
{
    out.saveUnsigned("mTriggerClusterId", mTriggerClusterId);
    out.saveUnsigned("mChipsGroup", mChipsGroup);
    out.saveUnsigned("mCurrentCollectedChipsCount", mCurrentCollectedChipsCount);
    out.saveUnsigned("mTargetChipsCount", mTargetChipsCount);
    if (mProgress)
        out.saveObject("mProgress", *mProgress);
    return 0;
}

// Runs on a cluster that loadParameters() has already set up, and replaces its colour and target
// with the saved ones. The result reports only the display's loading, or 0 without a display.
int RotorGameElement::RotorCluster::load(SaveGameInputSerializer& in)
{
    in.loadUnsigned("mTriggerClusterId", mTriggerClusterId);
    in.loadUnsigned("mChipsGroup", mChipsGroup);
    in.loadUnsigned("mCurrentCollectedChipsCount", mCurrentCollectedChipsCount);
    in.loadUnsigned("mTargetChipsCount", mTargetChipsCount);
    // A damaged save must not put a cluster outside the wheel or past full.
    mTriggerClusterId %= 4;
    // Must follow the loading of both numbers. With 12 collected of 10 in the save, the cluster
    // comes back with 10, which is exactly full.
    mCurrentCollectedChipsCount = std::min(mCurrentCollectedChipsCount, mTargetChipsCount);
    return mProgress ? in.loadObject("mProgress", *mProgress) : 0;
}

RotorGameElement::RotorGameElement(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

// The trigger goes first because its callback holds this object. The displays were given nodes
// inside the scene, so they are dropped before the scene is deleted; a scene that is not owned is
// left alone.
RotorGameElement::~RotorGameElement()
{
    goal_trigger::release(manager, mTrigger);
    mComets.reset();
    for (RotorCluster& cluster : mClusters)
        cluster.mProgress.reset();
    if (mSceneOwned)
        delete mScene;
}

// Missing scenes, nodes or markers leave null pointers, which the later methods test for, so the
// element still counts chips without anything to show.
void RotorGameElement::loadParameters(const pugi::xml_node& node)
{
    const std::string reference = getStringParameter(node, "Scene");
    mScene = reference.empty() ? nullptr : resolveSceneNode(reference, mSceneOwned);
    if (reference.empty())
        ElementParameters::warn("Scene", "names no scene; nothing is shown");
    AE::ISceneNode* holder = mScene ? zone_cells::markerHolder(mScene, mSceneOwned) : nullptr;
    if (holder && mSceneOwned)
        holder->stop(true); // nothing turns or bursts before play asks
    mRotationNode = holder ? holder->findByPath("/rotation_node") : nullptr;
    // The first child carries the clusters and keeps the angle of finished turns, while its parent
    // plays the turn under way; rotate() depends on this split.
    mContentNode = mRotationNode && !mRotationNode->getChildren().empty() ? mRotationNode->getChildren().front() : nullptr;
    // Any value from kTurnPause (1.3) up will do: it lets the first move through without a wait.
    mTimeSinceRotation = 2.0f;

    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });

    for (int k = 0; k < 4; ++k)
    {
        const std::string i = std::to_string(k + 1);
        RotorCluster& cluster = mClusters[static_cast<std::size_t>(k)];
        // Level names count from 1 and quadrants from 0, so "Cluster1Group" belongs to the cluster
        // that starts in quadrant 0, top left. The four clusters thus begin in four different
        // quadrants.
        cluster.mTriggerClusterId = static_cast<std::uint32_t>(k);
        // Chip colours are 1..kChipColours: another number would leave the cluster empty for good.
        const std::string groupKey = "Cluster" + i + "Group";
        int group = ElementParameters::count(node, groupKey.c_str(), 0, -ElementParameters::kMaxTally, ElementParameters::kMaxTally);
        if (group < 1 || group > kRotorChipColours)
        {
            ElementParameters::warn(groupKey.c_str(), "= " + std::to_string(group) +
                                                          " is no chip colour (1..8); the cluster collects nothing");
            // With colour 0 and a target above zero, chips of colours 1..8 in this cluster's
            // quadrant do not match and turn the wheel.
            group = 0;
        }
        cluster.mChipsGroup = static_cast<std::uint32_t>(std::max(group, 0));
        cluster.mCurrentCollectedChipsCount = 0;
        // A target of 0 makes full() true from the start, so chips in this cluster's quadrant
        // neither launch comets nor turn the wheel.
        cluster.mTargetChipsCount =
            static_cast<std::uint32_t>(ElementParameters::count(node, ("Chips" + i + "Cluster").c_str(), 0, 0, 100000));
        cluster.node = mContentNode ? mContentNode->findByPath(("/cluster_" + i).c_str()) : nullptr;
        // Created even when there is no display node, since update() uses it without a null check.
        cluster.mProgress = std::make_unique<ProgressiveScene>();
        if (AE::ISceneNode* display = cluster.node ? cluster.node->findByPath("/empty/progress") : nullptr)
            cluster.mProgress->setParametres(display, "progress", false, 0, 0, 0.0f);
        cluster.destroyMarker = ElementParameters::marker("Scene", cluster.node, "destroy");
        // The slot is the quadrant in which the cluster fills up. Cluster 1 filling in quadrant 2
        // plays "item1_appear_from_slot_2".
        for (int slot = 0; slot < 4; ++slot)
            cluster.appearMarkers[static_cast<std::size_t>(slot)] =
                ElementParameters::marker("Scene", holder, "item" + i + "_appear_from_slot_" + std::to_string(slot));
    }

    // The wheel's cells become holes that take no chips.
    TriggerZone wheel;
    wheel.loadFromXml(findZone(node, "Zone"));
    GameFieldProperties* grid = zone_cells::levelCells(owner);
    for (const VX::Vector2<int>& at : wheel.mCells)
    {
        zone_cells::takeOutLevelChip(owner, grid, at);
        zone_cells::setClosed(grid, at, true);
    }

    // Twelve comets, enough for four groups of three in flight together.
    mComets = std::make_unique<CometPool>(4 * kCometsPerChip, VX::Color(255, 255, 255, 255));
}

// Starting the gate at the present move count keeps moves made before activation from being taken
// as new.
void RotorGameElement::activate()
{
    goal_trigger::switchOn(mTrigger);
    mPlayerActionsCount = MoveGate(playerMoveCount(owner));
}

// The trigger is only silenced here; it stays with its manager until the destructor releases it.
void RotorGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

void RotorGameElement::restoreAfterLoad()
{
    // The saved count is the old field's; the move counter starts again with the loaded one.
    mPlayerActionsCount.mLastSeen = playerMoveCount(owner);
}

// The numbers run clockwise, which is why adding 1 modulo 4 in rotate() is a clockwise step. Cell
// (2, 7) has a column below 4 and a row above 5, so it is in quadrant 3; cell (4, 2) is on the
// dividing column and gives -1.
int RotorGameElement::quadrantOf(int column, int row)
{
    if (column < 4 && row < 5)
        return 0;
    if (column > 4 && row < 5)
        return 1;
    if (column > 4 && row > 5)
        return 2;
    if (column < 4 && row > 5)
        return 3;
    return -1;
}

// Handles one report of destroyed chips. Once the gate has let a move through, that move is used
// up, even if the chip turns out to lie on a dividing line or at a full cluster.
void RotorGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    // The move waits while the wheel turns: the gate keeps it for a later report.
    if (mTimeSinceRotation < kTurnPause)
        return;
    if (!mPlayerActionsCount.passes(playerMoveCount(owner)))
        return;
    const Chip* chip = chipOfTheMove(MoveChipRule::FirstReported, lastSwapChips(owner), *chips);
    if (!chip)
        return;
    const int quadrant = quadrantOf(static_cast<int>(chip->mPosition.x), static_cast<int>(chip->mPosition.y));
    if (quadrant < 0)
        return;
    // Searches by current quadrant, not by array index: after one turn, quadrant 1 holds the
    // cluster with index 0.
    const auto found = std::find_if(mClusters.begin(), mClusters.end(), [&](const RotorCluster& cluster) {
        return cluster.mTriggerClusterId == static_cast<std::uint32_t>(quadrant);
    });
    // Loading sets the clusters in four different quadrants and rotate() keeps them apart, so an
    // empty quadrant can only come from a save that put two clusters in one.
    if (found == mClusters.end())
    {
        rotate();
        return;
    }
    // Tested before the colour, so a chip of the wrong colour beside a full cluster does not turn
    // the wheel either.
    if (found->full())
        return;
    if (found->mChipsGroup != chip->mGroup)
    {
        rotate();
        return;
    }
    // Passes the array index and not the quadrant, so the comets still count for the same cluster
    // if the wheel turns during their flight.
    launchComets(static_cast<int>(found - mClusters.begin()), *chip);
}

// The cluster numbers change at once, while the picture catches up as the marker plays; kTurnPause
// holds back moves in the meantime.
void RotorGameElement::rotate()
{
    // Moves the angle of the last turn into the content node before the rotation node is rewound
    // below. If that turn ended at 90 degrees with the content at 90, the content becomes 180 and
    // the next turn starts from there. In the other order the wheel would jump back.
    if (mContentNode && mRotationNode)
        mContentNode->setRotation(mContentNode->getRotation() + mRotationNode->getRotation());
    if (mRotationNode)
    {
        mRotationNode->setTime(0.0f, false);
        if (AE::Marker* turn = mRotationNode->getMarker("rotate"))
            turn->play(true);
    }
    mTimeSinceRotation = 0.0f;
    // Quadrant 3 wraps to 0. All four move together, so no two clusters can end up in one quadrant
    // through a turn.
    for (RotorCluster& cluster : mClusters)
        cluster.mTriggerClusterId = (cluster.mTriggerClusterId + 1) % 4;
}

// Puts the whole angle into the content node and leaves the rotation node at zero, the same split
// that rotate() expects. If cluster 1 is in quadrant 3, the content is set to 270 degrees.
void RotorGameElement::showQuadrants()
{
    if (mRotationNode)
    {
        mRotationNode->stopMarkers(false, true);
        mRotationNode->setTime(0.0f, false);
        mRotationNode->setRotation(0.0f);
    }
    // Cluster 1 starts in quadrant 0: its quadrant now is the number of quarter turns made.
    if (mContentNode)
        mContentNode->setRotation(static_cast<float>(kQuarterTurn * static_cast<int>(mClusters[0].mTriggerClusterId)));
}

void RotorGameElement::launchComets(int cluster, const Chip& chip)
{
    const RotorCluster& target = mClusters[static_cast<std::size_t>(cluster)];
    // Colour ids count from 1 and the colour table from 0, so id 3 asks for entry 2. The cap keeps
    // a larger id from a save at entry 7.
    const int colour = std::min(static_cast<int>(target.mChipsGroup) - 1, 7);
    // The end point is worked out once, at launch. Without a cluster node the comets fly to (0, 0)
    // and still count on arrival.
    VX::Vector2<float> end{0.0f, 0.0f};
    if (target.node)
        end = target.node->getWorldMatrix().transformPoint(target.node->getPivot());
    // The comets carry their cluster's index; an empty pool spends the move for nothing.
    mComets->launchGroup(kCometsPerChip, goal_scene::chipScreenPosition(owner, chip), end, static_cast<float>(cluster),
                         getChipGroupColor(colour));
}

// Called by the comet pool, from update() and possibly from load(), with the index that
// launchComets() gave the group. Each call counts one chip. The range test is written so that a
// NaN fails it too.
void RotorGameElement::countArrival(float index)
{
    // A damaged save may carry any number.
    if (!(index >= 0.0f && index < 4.0f))
        return;
    RotorCluster& cluster = mClusters[static_cast<std::size_t>(index)];
    // Several groups can be in flight to one cluster. With 4 of 5 collected and two groups under
    // way, the first arrival fills it and the second is dropped here, so the markers below play
    // only once.
    if (cluster.full())
        return;
    ++cluster.mCurrentCollectedChipsCount;
    if (!cluster.full())
        return;
    if (cluster.destroyMarker)
        cluster.destroyMarker->play(true);
    // Uses the quadrant at the moment of arrival, which may differ from the one at launch if the
    // wheel has turned since.
    if (AE::Marker* appear = cluster.appearMarkers[cluster.mTriggerClusterId % 4])
        appear->play(true);
}

void RotorGameElement::update(float dt)
{
    mTimeSinceRotation += dt;
    const float visibility = fieldVisibility(owner);
    // A scene that is not owned is updated by its owner; running it here too would advance it
    // twice per frame.
    if (mScene && mSceneOwned)
    {
        fadeNode(mScene, visibility);
        mScene->update(dt);
    }
    mComets->update(dt, visibility, [this](float cluster) { countArrival(cluster); });
    for (RotorCluster& cluster : mClusters)
    {
        cluster.mProgress->update(dt);
        // A target of zero counts as full, which also avoids a division by zero. The display gets
        // its new target after its own update, so it reacts from the next frame on.
        cluster.mProgress->mTargetValue =
            cluster.mTargetChipsCount == 0
                ? 1.0f
                : static_cast<float>(cluster.mCurrentCollectedChipsCount) / static_cast<float>(cluster.mTargetChipsCount);
    }
}

void RotorGameElement::drawBottomLayers()
{
    goal_scene::drawOwnedBottom(mScene, mSceneOwned);
    // Drawn after the scene's bottom layer, so the comets pass over it.
    mComets->draw();
}

void RotorGameElement::drawMiddleLayers() { goal_scene::drawOwnedMiddle(mScene, mSceneOwned); }

void RotorGameElement::drawTopLayers() { goal_scene::drawOwnedTop(mScene, mSceneOwned); }

// Four clusters of 10 chips with 5 collected in each give a sum of 2, so 0.02 + 0.25 * 2 = 0.52.
// The value runs from 0.02 to 1.02.
float RotorGameElement::getProgress()
{
    float sum = 0.0f;
    for (const RotorCluster& cluster : mClusters)
        sum += cluster.mTargetChipsCount == 0
                   ? 1.0f
                   : static_cast<float>(cluster.mCurrentCollectedChipsCount) / static_cast<float>(cluster.mTargetChipsCount);
    return 0.02f + 0.25f * sum;
}

// An unowned scene is passed as null, so its play state stays out of this element's save.
int RotorGameElement::save(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    out.saveUnsigned("mPlayerActionsCount", mPlayerActionsCount.mLastSeen);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    const int result = out.saveEntries("mClusters", mClusters.size(), [&](std::size_t i, const std::string& entry) {
        out.saveObject(entry.c_str(), mClusters[i]);
    });
    // Later: a turn, a burst or a glow under way, and the pause a turn holds the moves for.
    scene_play_state::save(out, "mScenePlay", {mSceneOwned ? mScene : nullptr});
    out.saveFloat("mTimeSinceRotation", mTimeSinceRotation);
    // A chip whose comets are on their way counts as they land.
    mComets->save(out, "mCometsInFlight");
    return result;
}

// The order matters: the quadrants must be known before the wheel is set, the scene's play state
// then overrides that resting pose, and the comets come last because groups counted during loading
// change the clusters.
int RotorGameElement::load(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    in.loadUnsigned("mPlayerActionsCount", mPlayerActionsCount.mLastSeen);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    // The array has a fixed size, so the callback for the entry count has nothing to do.
    const int result = in.loadEntries(
        "mClusters", mClusters.size(), [](std::size_t) {},
        [&](std::size_t i, const std::string& entry) { in.loadObject(entry.c_str(), mClusters[i]); });
    showQuadrants();
    // The scene plays on as it stood, the wheel's angles with it.
    scene_play_state::load(in, "mScenePlay", {mSceneOwned ? mScene : nullptr});
    // Starts from the present value, so a save without this entry, or with a number that is not
    // finite, leaves it unchanged. A negative value becomes 0, which means a full pause of 1.3
    // seconds.
    float sinceRotation = mTimeSinceRotation;
    if (in.findElement("mTimeSinceRotation") && in.loadFloat("mTimeSinceRotation", sinceRotation) == 0 &&
        std::isfinite(sinceRotation))
        mTimeSinceRotation = std::max(sinceRotation, 0.0f);
    // An older save counted the chips on their way as landed.
    mComets->load(in, "mCometsInFlight", [this](float cluster) { countArrival(cluster); });
    return result;
}
