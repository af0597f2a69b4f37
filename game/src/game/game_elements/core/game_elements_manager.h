#pragma once
// The game elements of one level and their TriggerManager. The field's level loader builds it,
// sizes the trigger grid, lets it build the elements from the level's "GameElements" block and
// switches on the triggers that start active; the field activates it once the level plays,
// updates it every frame and draws its elements in its three passes; the modes ask it for the
// level's mean progress (above 0.999 ends the level) and its result record.
//
// Saves "mGameElements" (each element's own state, in list order) and "mActivated". Loading never
// creates elements: a save is read into the elements the same level file built.
// Ownership: owns the elements and the trigger manager.
// Thread: createElements runs inside the level loading (a mode's job thread, under the extension's
// mutex); everything else on the main thread. No lock of its own.
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_element_factory.h"
#include "game/game_elements/core/trigger_manager.h"
#include "game/game_field/field_elements.h"

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

class ElementHost;
class ScenenodeSaveData;
namespace AE {
class ISceneNode;
}

class GameElementsManager : public FieldElements
{
public:
    explicit GameElementsManager(ElementHost* owner);
    ~GameElementsManager() override;
    GameElementsManager(const GameElementsManager&) = delete;
    GameElementsManager& operator=(const GameElementsManager&) = delete;

    // Clears, then builds one element per child "GameElement" in document order: the class of its
    // "type" in `types`, named and given its parameters before it joins the list. An unknown type,
    // or one without a class yet, is logged (one ERROR naming level and type) and skipped; so is an
    // element whose parameters refused it (ElementParameters::refuse). Then every element that holds
    // a goal is asked whether the level can be played for it (IGameElement::checkPlayable). Any of
    // these refuses the level: refusesLevel() then answers true.
    void createElements(const pugi::xml_node& node, std::span<const GameElementType> types);
    // The same over the factory's table.
    void createElements(const pugi::xml_node& node) override { createElements(node, gameElementTypes()); }
    // When the flag changes: every element whose mActive differs gets it, then activate/deactivate.
    void setActive(bool active) override;
    bool refusesLevel() const override { return mRefusesLevel; }
    bool isActive() const override { return mActivated; }
    // The active triggers hand on their chips, then every element is updated, active or not; once
    // the level's end has faded out (levelEndFade at 0), the back displays are put back after it.
    void update(float dt) override;
    // The mean of the elements' progress, each taken as at most 1, while activated; 0 while not,
    // and for a level without elements (so that it cannot end by itself).
    float getProgress() const override;
    // Every element's pass, in list order. Whatever an element draws fades with the field at the
    // level's end (levelEndFade), whether or not it fades anything itself.
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    void drawTopLayers() override;
    // The first element of that name, or null.
    IGameElement* findElement(const std::string& name) const;
    // The first element of class T (or of a class derived from it), or null.
    template <class T> T* find() const
    {
        for (const auto& element : mElements)
            if (auto* found = dynamic_cast<T*>(element.get()))
                return found;
        return nullptr;
    }
    // Deletes the elements in list order, then the triggers. The back displays are forgotten, not
    // put back: the mode's background may be gone by then.
    void clear() override;
    // A node of the mode's background that an element shows its goal on: its state now, as the
    // level found it, is kept (once per node).
    void keepBackDisplay(AE::ISceneNode* node);
    // Puts every kept background node back as the level found it and forgets them: a level's
    // display ends with its level, where the background lives on into the next. The mode calls it
    // while the background still exists and nothing else changes it (its own thread and locks).
    void restoreBackDisplays();
    // The kept background nodes, in the order they were kept.
    std::vector<AE::ISceneNode*> backDisplays() const;
    // The field's end fade (1 while the level plays, and without a field).
    float levelEndFade() const;
    // Takes ownership; appended after the level's elements.
    void addElement(IGameElement* element);

    int save(SaveGameOutputSerializer& out) override;
    // A save holding another number of elements than the list is read into the common prefix,
    // the difference logged; 1 (list untouched) when the save has no "mGameElements". Then every
    // element that is active restores what its activate had set up (restoreAfterLoad).
    int load(SaveGameInputSerializer& in) override;

    // The trigger grid, which the field's chips reach through the calls below.
    void attachField(GameField* field) override { mTriggerManager->setField(field); }
    void initTriggers() override { mTriggerManager->init(); }
    void activateTriggers() override { mTriggerManager->activateTriggers(); }
    void chipDestroyed(Chip* chip) override { mTriggerManager->chipDestroyed(chip); }
    void chipMoved(Chip* chip) override { mTriggerManager->chipMoved(chip); }
    // The first element that is a level timer.
    FieldTimer* levelTimer() override;

    TriggerManager* getTriggerManager() { return mTriggerManager.get(); }
    const std::vector<std::unique_ptr<IGameElement>>& elements() const { return mElements; }

    ElementHost* mOwner;
    bool mActivated = false;

private:
    std::vector<std::unique_ptr<IGameElement>> mElements;
    bool mRefusesLevel = false;
    std::unique_ptr<TriggerManager> mTriggerManager;
    std::vector<std::pair<AE::ISceneNode*, std::unique_ptr<ScenenodeSaveData>>> mBackDisplays;
};

// The game elements of the field's working grid (null without a level or elements), and their
// trigger grid.
GameElementsManager* levelElements(const GameField* field);
TriggerManager* levelTriggers(const GameField* field);
