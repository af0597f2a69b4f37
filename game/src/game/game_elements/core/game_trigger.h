#pragma once
// How a game element hears about chips. A GameTrigger watches the cells of its TriggerZone; during
// a frame the TriggerManager (trigger_manager.h) files the chips destroyed in those cells, the chips
// that moved into them and those that moved out of them, and the next update hands each list to the
// trigger's own handler and then to the callback its element installed. Counting triggers derive
// from it (chip_counter_trigger.h, cell_counter_trigger.h).
//
// Cells are (column, row) with row 0 the spawn row above the board; level files give board rows
// from 0, so a zone read from a level stores row + 1.
// Ownership: the TriggerManager owns a trigger once it is registered; the trigger owns its callbacks.
// Thread: built while a level loads (under the extension's mutex); used on the main thread.
#include "core/vector2.h"

#include <array>
#include <functional>
#include <vector>

namespace pugi {
class xml_node;
}

class Chip;
class GameTrigger;
class LuaScript;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;
class TriggerManager;

class TriggerZone
{
public:
    explicit TriggerZone(GameTrigger* owner = nullptr) : mOwner(owner) {}

    // One cell per child "Cell" (x, y + 1; a missing attribute is 0), replacing the cells; a null
    // node leaves none. Read through ElementParameters: a cell outside the level's field (rows 0,
    // the spawn row, to height) is logged as a WARNING and left out, since it can never be reached.
    void loadFromXml(const pugi::xml_node& zone);
    // Every cell of the owner's field, column by column, the spawn row included.
    void addAllFieldCells();
    // Erases the first entry equal to the cell and takes the owner out of that cell's cluster.
    void removeCell(const VX::Vector2<int>& cell);

    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);

    std::vector<VX::Vector2<int>> mCells; // in insertion order; a cell may stand twice
    GameTrigger* mOwner;
};

class GameTrigger
{
public:
    // The chip lists, in the order an update hands them on.
    enum ChipList { Destroyed, Entered, Left, Aux, ChipListCount };
    using ListCallback = std::function<void(std::vector<Chip*>*)>;

    explicit GameTrigger(TriggerManager* manager) : mManager(manager), mZone(this) {}
    virtual ~GameTrigger() = default;
    GameTrigger(const GameTrigger&) = delete;
    GameTrigger& operator=(const GameTrigger&) = delete;

    // Reads the trigger's settings from the script's current table; the base reads nothing.
    virtual bool loadFromLua(LuaScript&) { return true; }
    // Run when the trigger is switched on (off); the caller then sets (clears) mActive.
    virtual void activate() {}
    virtual void deactivate() {}
    // Owners call it when their goal is used up.
    virtual void onDead() {}
    virtual void onChipsDestroyed(std::vector<Chip*>*) {}
    virtual void onChipsEntered(std::vector<Chip*>*) {}
    virtual void onChipsLeft(std::vector<Chip*>*) {}
    virtual void onChipsAux(std::vector<Chip*>*) {}
    virtual void onTimer(float) {}
    // Only "mActive": the zone and the settings come from the level file again.
    virtual int save(SaveGameOutputSerializer& out);
    virtual int load(SaveGameInputSerializer& in);

    // While active: each non-empty list to its handler, then to its callback, list by list; the
    // timer; then every list is emptied.
    void update(float dt);
    void clearChipLists();

    // Called with the list after the trigger's own handler.
    void setCallback(ChipList list, ListCallback callback) { mCallbacks[list] = std::move(callback); }
    // A member function of the element as the callback.
    template <class T>
    void setCallback(ChipList list, T* owner, void (T::*method)(std::vector<Chip*>*))
    {
        setCallback(list, [owner, method](std::vector<Chip*>* chips) { (owner->*method)(chips); });
    }

    TriggerManager* mManager;
    bool mStartActive = false; // switched on by TriggerManager::activateTriggers
    bool mActive = false;      // only active triggers hear of destroyed chips and are updated
    int mId = 0;               // shown in the manager's warnings
    std::vector<Chip*> mDestroyedChips;
    std::vector<Chip*> mEnteredChips;
    std::vector<Chip*> mLeftChips;
    std::vector<Chip*> mAuxChips; // nothing in the manager fills it
    float mTimerPeriod = -1.0f; // onTimer every period seconds; negative: never
    float mTimerTime = 0.0f;
    TriggerZone mZone;

private:
    std::array<ListCallback, ChipListCount> mCallbacks;
};
