/*
 * Routes chip events to the triggers that watch a cell. Registering a trigger spreads its zone
 * over a grid of per-cell lists, so an event looks at one or two cells instead of every trigger,
 * and the chip is added to the trigger's own lists. setField and init must come before the first
 * addTrigger, since cells outside the grid are left out. The clusters hold plain pointers to what
 * mTriggers owns, so both have to change together.
 */
#include "game/game_elements/core/trigger_manager.h"

#include "core/log_system.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/game_field.h"

#include <algorithm>
#include <string>

using FieldNumbers::cellOf;

namespace {

void addOnce(std::vector<Chip*>& list, Chip* chip)
{
    if (std::find(list.begin(), list.end(), chip) == list.end())
        list.push_back(chip);
}

bool holds(const std::vector<GameTrigger*>& cluster, const GameTrigger* trigger)
{
    return std::find(cluster.begin(), cluster.end(), trigger) != cluster.end();
}

} // namespace

// One WARNING in the level lines' format: the level, the trigger (its id; 0 for a cell or chip
// alone) and what went wrong.
void TriggerManager::warn(int trigger, const std::string& what) const
{
    VX::logMessage("WARNING: %s: trigger %i \"zone\" %s", mField && !mField->levelName.empty() ? mField->levelName.c_str() : "(level)",
                   trigger, what.c_str());
}

TriggerManager::~TriggerManager()
{
    clear();
}

int TriggerManager::fieldWidth() const
{
    return mField ? mField->gridWidth : 0;
}

int TriggerManager::fieldHeight() const
{
    return mField ? mField->gridHeight : 0;
}

void TriggerManager::init()
{
    const int width = fieldWidth();
    const int height = fieldHeight();
    const std::size_t count = std::size_t(width) * std::size_t(height + 1);
    // The sizes are compared as well as the count: 8 x (5 + 1) and 6 x (7 + 1) both make 48
    // clusters but index them differently.
    if (mClusters.size() == count && width == mWidth && height == mHeight)
        return;
    // Empties every cluster, and triggers registered earlier are not filed again; a change of size
    // belongs before addTrigger.
    mClusters.assign(count, {});
    mWidth = width;
    mHeight = height;
}

std::vector<GameTrigger*>* TriggerManager::findCluster(int x, int y)
{
    // y may equal mHeight because of the extra row, while x stops at mWidth - 1.
    if (x < 0 || x >= mWidth || y < 0 || y > mHeight)
        return nullptr;
    // With a width of 8, cell (3, 2) is at 3 + 2 * 8 = 19.
    return &mClusters[std::size_t(x) + std::size_t(y) * std::size_t(mWidth)];
}

std::vector<GameTrigger*>* TriggerManager::clusterOrWarn(int x, int y)
{
    auto* cluster = findCluster(x, y);
    if (!cluster)
        warn(0, "cell (" + std::to_string(x) + " " + std::to_string(y) + ") is off the field of " + std::to_string(mWidth) +
                    " x " + std::to_string(mHeight));
    return cluster;
}

const std::vector<GameTrigger*>* TriggerManager::clusterAt(int x, int y) const
{
    // findCluster changes nothing itself; the cast shares its bounds test and the result goes out
    // as const again.
    return const_cast<TriggerManager*>(this)->findCluster(x, y);
}

void TriggerManager::addTrigger(GameTrigger* trigger)
{
    const bool known =
        std::any_of(mTriggers.begin(), mTriggers.end(), [trigger](const auto& t) { return t.get() == trigger; });
    // A second entry for the same pointer would give it two owners and delete it twice.
    if (!trigger || known)
        return;
    mTriggers.emplace_back(trigger);
    for (const VX::Vector2<int>& cell : trigger->mZone.mCells) {
        if (auto* cluster = findCluster(cell.x, cell.y))
            cluster->push_back(trigger);
        else
            warn(trigger->mId, "cell (" + std::to_string(cell.x) + " " + std::to_string(cell.y) + ") is off the field; left out");
    }
}

void TriggerManager::removeTrigger(GameTrigger* trigger)
{
    if (!trigger)
        return;
    if (trigger->mActive) {
        trigger->deactivate();
        trigger->mActive = false;
    }
    const auto found =
        std::find_if(mTriggers.begin(), mTriggers.end(), [trigger](const auto& t) { return t.get() == trigger; });
    // Takes the trigger over from the list, so erasing the entry does not delete it yet: its zone
    // and id are still read below. It dies when this function returns.
    std::unique_ptr<GameTrigger> owned;
    if (found != mTriggers.end()) {
        owned = std::move(*found);
        mTriggers.erase(found);
    } else {
        warn(trigger->mId, "was never registered; removed all the same");
    }
    for (const VX::Vector2<int>& cell : trigger->mZone.mCells) {
        auto* cluster = findCluster(cell.x, cell.y);
        if (!cluster) {
            warn(trigger->mId, "cell (" + std::to_string(cell.x) + " " + std::to_string(cell.y) + ") is off the field while it is removed");
            continue;
        }
        // One entry goes per listed cell, so a cell listed twice, and therefore filed twice, is
        // cleared by its two turns.
        const auto entry = std::find(cluster->begin(), cluster->end(), trigger);
        if (entry != cluster->end())
            cluster->erase(entry);
        else
            warn(trigger->mId, "is missing from the cell (" + std::to_string(cell.x) + " " + std::to_string(cell.y) + ") it is removed from");
    }
    // A trigger that was never registered belongs to the caller, who asked for it to go.
    if (!owned)
        delete trigger;
}

void TriggerManager::clear()
{
    // Deletes the triggers without calling deactivate, unlike removeTrigger. The clusters hold
    // stale pointers until the loop below has run, so a trigger's destructor must not look at
    // them.
    mTriggers.clear();
    for (auto& cluster : mClusters)
        cluster.clear();
}

void TriggerManager::activateTriggers()
{
    for (const auto& trigger : mTriggers) {
        if (trigger->mStartActive && !trigger->mActive) {
            // activate must not add or remove triggers, as that would invalidate the loop over
            // mTriggers.
            trigger->activate();
            trigger->mActive = true;
        }
    }
}

void TriggerManager::chipDestroyed(Chip* chip)
{
    auto* cluster = findCluster(cellOf(chip->mPosition.x), cellOf(chip->mPosition.y));
    if (!cluster) {
        warn(0, "a chip destroyed at (" + std::to_string(chip->mPosition.x) + " " + std::to_string(chip->mPosition.y) +
                    ") is off the field");
        return;
    }
    for (GameTrigger* trigger : *cluster) {
        if (trigger->mActive)
            addOnce(trigger->mDestroyedChips, chip);
    }
}

void TriggerManager::chipMoved(Chip* chip)
{
    auto* cluster = findCluster(cellOf(chip->mPosition.x), cellOf(chip->mPosition.y));
    if (!cluster) {
        warn(0, "a chip moved to (" + std::to_string(chip->mPosition.x) + " " + std::to_string(chip->mPosition.y) +
                    ") is off the field");
        return;
    }
    for (GameTrigger* trigger : *cluster)
        addOnce(trigger->mEnteredChips, chip);
    auto* previous = findCluster(cellOf(chip->mStartingMovingPoint.x), cellOf(chip->mStartingMovingPoint.y));
    // A start off the grid is no error here: no trigger can have been watching it, so there is
    // nothing to leave.
    if (!previous)
        return;
    for (GameTrigger* trigger : *previous) {
        // For a zone of (2, 3) and (3, 3), a move from the first cell to the second is filed as
        // entered but not as left; a move on to (4, 3) is filed as left.
        if (!holds(*cluster, trigger))
            addOnce(trigger->mLeftChips, chip);
    }
}

void TriggerManager::addToCluster(int x, int y, GameTrigger* trigger)
{
    auto* cluster = clusterOrWarn(x, y);
    if (!cluster)
        return;
    // removeFromCluster takes out a single entry, so a duplicate would keep the trigger watching a
    // cell it has left.
    if (holds(*cluster, trigger)) {
        warn(trigger->mId, "is already in the cell (" + std::to_string(x) + " " + std::to_string(y) + ")");
        return;
    }
    // The caller must bring the trigger's zone in line with its clusters: removeTrigger finds the
    // entries through the zone's cells, and one it misses would outlive the trigger as a dangling
    // pointer.
    cluster->push_back(trigger);
}

void TriggerManager::removeFromCluster(int x, int y, GameTrigger* trigger)
{
    auto* cluster = clusterOrWarn(x, y);
    if (!cluster)
        return;
    const auto entry = std::find(cluster->begin(), cluster->end(), trigger);
    if (entry == cluster->end()) {
        warn(trigger->mId, "is missing from the cell (" + std::to_string(x) + " " + std::to_string(y) + ") it leaves");
        return;
    }
    cluster->erase(entry);
}
