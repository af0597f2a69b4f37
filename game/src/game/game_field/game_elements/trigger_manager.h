#pragma once
// How game elements hear about chips: a GameTrigger watches a set of cells and collects, during a
// frame, the chips destroyed in them and the chips that moved into or out of them. The
// TriggerManager keeps every registered trigger and, for every cell of the field (rows 0 to
// gridHeight), the triggers watching it; the field reports each destroyed and moved chip to it.
// Grid problems are warnings; nothing here is fatal.
// Thread: triggers are built while a level loads; chips are routed on the main thread.
#include "core/vector2.h"

#include <memory>
#include <vector>

class Chip;
class GameField;
class TriggerManager;

class GameTrigger
{
public:
    explicit GameTrigger(TriggerManager* manager) : mManager(manager) {}
    virtual ~GameTrigger() = default;

    virtual void activate() {}
    virtual void deactivate() {}

    // Per frame, while active: hands the lists to the element, then empties them.
    void update(float dt);
    void clearChipLists();

    TriggerManager* mManager;
    bool mStartActive = false;
    bool mActive = false;
    int mId = 0;
    std::vector<Chip*> mDestroyedChips;
    std::vector<Chip*> mEnteredChips;
    std::vector<Chip*> mLeftChips;
    std::vector<VX::Vector2<int>> mCells; // the watched cells
};

class TriggerManager
{
public:
    TriggerManager() = default;
    ~TriggerManager();
    TriggerManager(const TriggerManager&) = delete;
    TriggerManager& operator=(const TriggerManager&) = delete;

    void setField(GameField* field) { mField = field; }
    // Sizes the cell grid for the field (kept when the size is unchanged).
    void init();
    // Takes ownership; a trigger already registered is ignored.
    void addTrigger(GameTrigger* trigger);
    void activateTriggers();
    // The chip, by the cell of its position, joins the destroyed list of every active trigger of
    // that cell (once per frame).
    void chipDestroyed(Chip* chip);
    // The chip joins the entered list of the triggers of its cell and the left list of those of
    // the cell its move started from that do not watch the new cell.
    void chipMoved(Chip* chip);
    // Deletes every trigger; the grid stays.
    void clear();

    const std::vector<std::unique_ptr<GameTrigger>>& triggers() const { return mTriggers; }

private:
    // The cluster of a cell, or null outside the grid.
    std::vector<GameTrigger*>* clusterAt(int x, int y);

    std::vector<std::unique_ptr<GameTrigger>> mTriggers;
    std::vector<std::vector<GameTrigger*>> mClusters;
    int mWidth = 0;
    int mHeight = 0;
    GameField* mField = nullptr;
};
