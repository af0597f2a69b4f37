#pragma once
// Game elements that run one after another: only the current child is active and drawn; when its
// progress passes 0.9999999 it is switched off and the next one takes over. The queue's progress
// stays at or below 0 while its first child runs and is exactly 1 once the last has finished.
//
// Ownership: the queue owns its children. Thread: as every element (built while a level loads,
// then the main thread). Saves hold only the queue's own "mActive"; the children's state is not
// saved.
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <vector>

class GameElementsQueue : public IGameElement
{
public:
    GameElementsQueue(GameElementsManager* manager, ElementHost* owner) : IGameElement(manager, owner) {}

    // Takes ownership; children run in the order they were added.
    GameElementsQueue* add(IGameElement* element);

    void drawTopLayers() override;
    void drawBottomLayers() override;
    void update(float dt) override;
    void activate() override;
    void deactivate() override;
    // The current child is switched on again (its state is not saved) / hears it.
    void restoreAfterLoad() override;
    void resume() override;
    float getProgress() override;
    bool goalArriving() const override { return mCurrent && mCurrent->goalArriving(); }
    std::string getTypeName() const override { return "GameElementsQueue"; }
    // Every child takes the block's "name" and reads the same block; the first child becomes current.
    void loadParameters(const pugi::xml_node& node) override;

    const std::vector<std::unique_ptr<IGameElement>>& getEntries() const { return mEntries; }
    int getCurrentIndex() const { return mCurrentIndex; }
    IGameElement* getCurrent() const { return mCurrent; }

protected:
    // Child `index` becomes the current one, as a load restores the queue's place; past the last
    // child none is (the queue has finished).
    void setCurrentIndex(int index);

private:
    std::vector<std::unique_ptr<IGameElement>> mEntries;
    int mCurrentIndex = 0;
    IGameElement* mCurrent = nullptr;
};
