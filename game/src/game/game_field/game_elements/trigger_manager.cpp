/*
 * Routes chip events to the triggers that watch the cells involved. Each trigger is held twice:
 * owned in mTriggers, and as a plain pointer in the cluster of each of its cells that lies inside
 * the grid. init must size the clusters before addTrigger runs, because a trigger's cells are
 * entered only at registration. chipDestroyed and chipMoved then look up a cluster by cell and
 * append the chip to the triggers' lists, which clearChipLists empties.
 */
#include "game/game_field/game_elements/trigger_manager.h"

#include "core/log_system.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/game_field.h"

#include <algorithm>

using FieldNumbers::cellOf;

namespace {

void addOnce(std::vector<Chip*>& list, Chip* chip)
{
    if (std::find(list.begin(), list.end(), chip) == list.end())
        list.push_back(chip);
}

} // namespace

void GameTrigger::update(float)
{
    if (!mActive)
        return;
    clearChipLists();
}

void GameTrigger::clearChipLists()
{
    mDestroyedChips.clear();
    mEnteredChips.clear();
    mLeftChips.clear();
}

TriggerManager::~TriggerManager() { clear(); }

void TriggerManager::init()
{
    const int width = mField ? mField->gridWidth : 0;
    const int height = mField ? mField->gridHeight : 0;
    // One row more than gridHeight, for row 0 above the visible field: a 9 x 9 field gets 9 * 10 =
    // 90 clusters.
    const std::size_t count = std::size_t(width) * std::size_t(height + 1);
    // An unchanged grid keeps its registrations, while assign below drops them all.
    if (mClusters.size() == count && width == mWidth)
        return;
    mClusters.assign(count, {});
    mWidth = width;
    mHeight = height;
}

std::vector<GameTrigger*>* TriggerManager::clusterAt(int x, int y)
{
    if (x < 0 || x >= mWidth || y < 0 || y > mHeight)
        return nullptr;
    return &mClusters[std::size_t(x + y * mWidth)];
}

void TriggerManager::addTrigger(GameTrigger* trigger)
{
    // A second unique_ptr for the same trigger would delete it twice.
    const bool known = std::any_of(mTriggers.begin(), mTriggers.end(), [trigger](const auto& t) { return t.get() == trigger; });
    if (known)
        return;
    mTriggers.emplace_back(trigger);
    for (const VX::Vector2<int>& cell : trigger->mCells)
    {
        if (auto* cluster = clusterAt(cell.x, cell.y))
            cluster->push_back(trigger);
        else
            VX::logMessage("WARNING: Bad cell coords (%i %i) in trigger (%i) zone specified!", cell.x, cell.y, trigger->mId);
    }
}

void TriggerManager::activateTriggers()
{
    for (const auto& trigger : mTriggers)
        if (trigger->mStartActive && !trigger->mActive)
        {
            // The flag is set after the call, so activate still sees mActive as false.
            trigger->activate();
            trigger->mActive = true;
        }
}

void TriggerManager::chipDestroyed(Chip* chip)
{
    auto* cluster = clusterAt(cellOf(chip->mPosition.x), cellOf(chip->mPosition.y));
    if (!cluster)
    {
        VX::logMessage("WARNING: Very bad chip chipDestroyed. %f %f", chip->mPosition.x, chip->mPosition.y);
        return;
    }
    for (GameTrigger* trigger : *cluster)
        if (trigger->mActive)
            addOnce(trigger->mDestroyedChips, chip);
}

void TriggerManager::chipMoved(Chip* chip)
{
    auto* cluster = clusterAt(cellOf(chip->mPosition.x), cellOf(chip->mPosition.y));
    if (!cluster)
    {
        VX::logMessage("WARNING: Very bad chip. %f %f %i", chip->mPosition.x, chip->mPosition.y, int(mClusters.size()));
        return;
    }
    for (GameTrigger* trigger : *cluster)
        addOnce(trigger->mEnteredChips, chip);
    auto* previous = clusterAt(cellOf(chip->mStartingMovingPoint.x), cellOf(chip->mStartingMovingPoint.y));
    if (!previous)
        return;
    // A trigger watching both cells sees no departure: for a move from (3, 4) to (3, 5) it lists
    // the chip as entered only.
    for (GameTrigger* trigger : *previous)
        if (std::find(cluster->begin(), cluster->end(), trigger) == cluster->end())
            addOnce(trigger->mLeftChips, chip);
}

void TriggerManager::clear()
{
    mTriggers.clear();
    // The clusters hold plain pointers to the triggers just deleted, so they are emptied too.
    for (auto& cluster : mClusters)
        cluster.clear();
}
