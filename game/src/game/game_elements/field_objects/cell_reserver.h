#pragma once
// Cell reservers ("CellReserver"): the cells of the first "Zone" child are closed to chips from the
// level's load (chips fall past them) and a scene "sceneName" is shown over them, fading with the
// field. No goal: progress 1.0.
//
// Saves "mActive", "mTrigger"; the closed cells are the field's own save.
// Ownership: owns a loaded scene (a "@back" node is the mode's); the trigger belongs to the trigger
// manager (handed back when the element goes).
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"

class GameTrigger;

class CellReserver : public IGameElement
{
public:
    CellReserver(GameElementsManager* manager, ElementHost* owner);
    ~CellReserver() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawMiddleLayers() override;
    std::string getTypeName() const override { return "CellReserver"; }
    bool holdsGoal() const override { return false; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    GameTrigger* mTrigger = nullptr;
    AE::ISceneNode* mScene = nullptr;
    bool mSceneOwned = false;
};
