#include "game/game_elements/core/trigger_manager.h"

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

bool holds(const std::vector<GameTrigger*>& cluster, const GameTrigger* trigger)
{
    return std::find(cluster.begin(), cluster.end(), trigger) != cluster.end();
}

} // namespace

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
    if (mClusters.size() == count && width == mWidth && height == mHeight)
        return;
    mClusters.assign(count, {});
    mWidth = width;
    mHeight = height;
}

std::vector<GameTrigger*>* TriggerManager::findCluster(int x, int y)
{
    if (x < 0 || x >= mWidth || y < 0 || y > mHeight)
        return nullptr;
    return &mClusters[std::size_t(x) + std::size_t(y) * std::size_t(mWidth)];
}

std::vector<GameTrigger*>* TriggerManager::clusterOrWarn(int x, int y)
{
    auto* cluster = findCluster(x, y);
    if (!cluster)
        VX::logMessage("WARNING: Bad triggermanager cluster coords specified %i %i, field size %i %i", x, y, mWidth,
                       mHeight);
    return cluster;
}

const std::vector<GameTrigger*>* TriggerManager::clusterAt(int x, int y) const
{
    return const_cast<TriggerManager*>(this)->findCluster(x, y);
}

void TriggerManager::addTrigger(GameTrigger* trigger)
{
    const bool known =
        std::any_of(mTriggers.begin(), mTriggers.end(), [trigger](const auto& t) { return t.get() == trigger; });
    if (!trigger || known)
        return;
    mTriggers.emplace_back(trigger);
    for (const VX::Vector2<int>& cell : trigger->mZone.mCells) {
        if (auto* cluster = findCluster(cell.x, cell.y))
            cluster->push_back(trigger);
        else
            VX::logMessage("WARNING: Bad cell coords (%i %i) in trigger (%i) zone specified!", cell.x, cell.y,
                           trigger->mId);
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
    std::unique_ptr<GameTrigger> owned;
    if (found != mTriggers.end()) {
        owned = std::move(*found);
        mTriggers.erase(found);
    } else {
        VX::logMessage("WARNING: Can't erase trigger from triggers list");
    }
    for (const VX::Vector2<int>& cell : trigger->mZone.mCells) {
        auto* cluster = findCluster(cell.x, cell.y);
        if (!cluster) {
            VX::logMessage("WARNING: Bad cell coords in trigger zone specified! Removing trigger");
            continue;
        }
        const auto entry = std::find(cluster->begin(), cluster->end(), trigger);
        if (entry != cluster->end())
            cluster->erase(entry);
        else
            VX::logMessage("WARNING: Can't erase trigger from triggers list in cluster");
    }
    // A trigger that was never registered belongs to the caller, who asked for it to go.
    if (!owned)
        delete trigger;
}

void TriggerManager::clear()
{
    mTriggers.clear();
    for (auto& cluster : mClusters)
        cluster.clear();
}

void TriggerManager::activateTriggers()
{
    for (const auto& trigger : mTriggers) {
        if (trigger->mStartActive && !trigger->mActive) {
            trigger->activate();
            trigger->mActive = true;
        }
    }
}

void TriggerManager::chipDestroyed(Chip* chip)
{
    auto* cluster = findCluster(cellOf(chip->mPosition.x), cellOf(chip->mPosition.y));
    if (!cluster) {
        VX::logMessage("WARNING: Very bad chip chipDestroyed. %f %f", chip->mPosition.x, chip->mPosition.y);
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
        VX::logMessage("WARNING: Very bad chip. %f %f %i", chip->mPosition.x, chip->mPosition.y,
                       int(mClusters.size()));
        return;
    }
    for (GameTrigger* trigger : *cluster)
        addOnce(trigger->mEnteredChips, chip);
    auto* previous = findCluster(cellOf(chip->mStartingMovingPoint.x), cellOf(chip->mStartingMovingPoint.y));
    if (!previous)
        return;
    for (GameTrigger* trigger : *previous) {
        if (!holds(*cluster, trigger))
            addOnce(trigger->mLeftChips, chip);
    }
}

void TriggerManager::addToCluster(int x, int y, GameTrigger* trigger)
{
    auto* cluster = clusterOrWarn(x, y);
    if (!cluster)
        return;
    if (holds(*cluster, trigger)) {
        VX::logMessage("WARNING: Can't push trigger %i in triggermanager cluster at %i %i, because already added",
                       trigger->mId, x, y);
        return;
    }
    cluster->push_back(trigger);
}

void TriggerManager::removeFromCluster(int x, int y, GameTrigger* trigger)
{
    auto* cluster = clusterOrWarn(x, y);
    if (!cluster)
        return;
    const auto entry = std::find(cluster->begin(), cluster->end(), trigger);
    if (entry == cluster->end()) {
        VX::logMessage("WARNING: Can't find trigger %i in triggermanager cluster at %i %i", trigger->mId, x, y);
        return;
    }
    cluster->erase(entry);
}
