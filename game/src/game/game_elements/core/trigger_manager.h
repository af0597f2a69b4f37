#pragma once
// The triggers of one level and, for every field cell, the triggers whose zone holds it (its
// cluster): width x (height + 1) clusters, index x + width x y, row 0 being the spawn row. The field
// reports every destroyed chip and every chip that came to rest or was swapped; the manager files
// it with the triggers of the chip's cell (game_trigger.h).
//
// Ownership: owned by the level's GameElementsManager; owns every registered trigger.
// Errors: grid problems are "WARNING:" lines and skip the cell, chip or trigger; nothing is fatal.
// Thread: triggers are registered while a level loads; chips are routed on the main thread. No lock.
#include "game/game_elements/core/game_trigger.h"

#include <memory>
#include <string>
#include <vector>

class Chip;
class GameField;

class TriggerManager
{
public:
    TriggerManager() = default;
    ~TriggerManager();
    TriggerManager(const TriggerManager&) = delete;
    TriggerManager& operator=(const TriggerManager&) = delete;

    void setField(GameField* field) { mField = field; }
    // The field's size; 0 without a field.
    int fieldWidth() const;
    int fieldHeight() const;

    // Sizes the grid for the field; a grid of the right size keeps its clusters.
    void init();
    // Registers the trigger (once) and files it in the cluster of every cell of its zone, a cell
    // listed twice twice.
    void addTrigger(GameTrigger* trigger);
    // Deactivates an active trigger, takes it out of the list and its clusters, deletes it.
    void removeTrigger(GameTrigger* trigger);
    // Deletes every trigger and empties every cluster; the grid stays.
    void clear();
    // Switches on every registered trigger that asks to start active.
    void activateTriggers();

    // The chip joins, once, the destroyed list of every active trigger of its cell.
    void chipDestroyed(Chip* chip);
    // The chip joins, once, the entered list of every trigger of its cell, active or not, and the
    // left list of every trigger of the cell its move started from that does not watch the new cell.
    void chipMoved(Chip* chip);

    // One trigger in one cell's cluster, without touching its zone (for elements that move their
    // zone); a second entry of the same trigger is refused.
    void addToCluster(int x, int y, GameTrigger* trigger);
    void removeFromCluster(int x, int y, GameTrigger* trigger);

    const std::vector<std::unique_ptr<GameTrigger>>& triggers() const { return mTriggers; }
    // The cluster of a cell, or null outside the grid.
    const std::vector<GameTrigger*>* clusterAt(int x, int y) const;

private:
    void warn(int trigger, const std::string& what) const;
    std::vector<GameTrigger*>* findCluster(int x, int y);
    // As findCluster, with the warning of the cluster operations outside the grid.
    std::vector<GameTrigger*>* clusterOrWarn(int x, int y);

    std::vector<std::unique_ptr<GameTrigger>> mTriggers;
    std::vector<std::vector<GameTrigger*>> mClusters;
    int mWidth = 0;
    int mHeight = 0;
    GameField* mField = nullptr;
};
