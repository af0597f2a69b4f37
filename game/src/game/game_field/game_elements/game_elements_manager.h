#pragma once
// The game elements of one level and their TriggerManager. The level loader builds it with the
// level grid; the field activates it once the level plays, updates it every frame and draws its
// elements in its three passes.
//
// For now no element class exists: every "GameElement" of a level is logged as an unknown type
// and skipped; code may still put elements into the list.
// Thread: built while a level loads; used on the main thread.
#include "game/game_field/game_elements/game_element.h"
#include "game/game_field/game_elements/trigger_manager.h"

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

class BasicGameFieldExtension;

class GameElementsManager
{
public:
    explicit GameElementsManager(BasicGameFieldExtension* owner);
    ~GameElementsManager();
    GameElementsManager(const GameElementsManager&) = delete;
    GameElementsManager& operator=(const GameElementsManager&) = delete;

    // Builds the elements of the "GameElement" children of the level's "GameElements" element.
    void createElements(const pugi::xml_node& node);
    // Switches the elements on or off; an element already in that state is left alone.
    void setActive(bool active);
    // The active triggers, then every element, active or not.
    void update(float dt);
    // The mean progress of the elements; 0 while not activated and for a level without elements.
    float getProgress() const;
    IGameElement* findElement(const std::string& name) const;
    // Deletes the elements, then the triggers.
    void clear();
    // Takes ownership; appended after the level's elements.
    void addElement(IGameElement* element);

    TriggerManager* getTriggerManager() { return mTriggerManager.get(); }
    const std::vector<std::unique_ptr<IGameElement>>& elements() const { return mElements; }

    BasicGameFieldExtension* mOwner;
    bool mActivated = false;

private:
    std::vector<std::unique_ptr<IGameElement>> mElements;
    std::unique_ptr<TriggerManager> mTriggerManager;
};
