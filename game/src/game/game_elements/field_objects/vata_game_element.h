#pragma once
// A scene node that drifts sideways with the balance of two chip colours ("VataGameElement"):
// every chip of group 1 destroyed by a move (its first destruction) adds 1 to the balance, every
// chip of group 3 takes 1 off; the node moves at balance x "speedCoef" px/s and stops where a step
// would take it more than 405 px from where it started. No goal of its own (progress 1.0: it
// never holds a level back).
//
// Level parameters: "speedCoef" (float), "sceneName" (scene resource), "nodeName" (its node).
// Saves "mActive", then "mBalance" and "mNodeX" (the node's x on the screen; a save without them
// starts with the node at rest). After a load the trigger is switched back on.
// Ownership: owns the scene; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <vector>

class Chip;
class GameTrigger;

class VataGameElement : public IGameElement
{
public:
    static constexpr float kReach = 405.0f;

    VataGameElement(GameElementsManager* manager, ElementHost* owner);
    ~VataGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    float getProgress() override { return 1.0f; }
    bool holdsGoal() const override { return false; }
    std::string getTypeName() const override { return "VataGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    void onChipsDestroyed(std::vector<Chip*>* chips);

    GameTrigger* mTrigger = nullptr;
    MoveGate mLastSwapCount;
    float mBalance = 0.0f;
    float mSpeedCoef = 0.0f;
    VX::Vector2<float> mStartPosition{0.0f, 0.0f};
    std::unique_ptr<AE::ISceneNode> mScene;
    AE::ISceneNode* mNode = nullptr; // in mScene
    int mFirstGroup = 1;
    int mSecondGroup = 3;
};
