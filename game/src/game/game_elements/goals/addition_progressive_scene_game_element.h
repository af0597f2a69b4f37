#pragma once
// A display of other elements' progress ("AdditionProgressiveSceneGameElement"): its progress scene
// shows the mean progress of the elements named in "GameElementId" (names between semicolons; an
// empty name, or one that names no element of the level, is skipped), or 1.0 once the element has
// been finished. Its own progress is always 1.0: it never holds the level back.
//
// Level parameters: "Scene" (scene reference), "ProgressMarker", "GameElementId".
// Saves "mProgressiveScene" alone ("mActive" is neither written nor read).
// Ownership: owns its display (and an owned scene); the followed elements belong to the manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <vector>

class ProgressiveScene;

class AdditionProgressiveSceneGameElement : public IGameElement
{
public:
    AdditionProgressiveSceneGameElement(GameElementsManager* manager, ElementHost* owner);
    ~AdditionProgressiveSceneGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    // The followed elements are looked up on the first update that finds any; the shown value
    // changes from the next one on.
    void update(float dt) override;
    void finish() override { mFinished = true; }
    void drawTopLayers() override;
    void drawMiddleLayers() override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "AdditionProgressiveSceneGameElement"; }
    bool holdsGoal() const override { return false; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // The pieces between semicolons, empty ones kept ("a;;b;" gives "a", "", "b", "").
    static std::vector<std::string> splitNames(const std::string& text);

    std::vector<IGameElement*> mElements;
    std::unique_ptr<ProgressiveScene> mProgressiveScene;
    std::vector<std::string> mElementNames;
    bool mFinished = false;
};
