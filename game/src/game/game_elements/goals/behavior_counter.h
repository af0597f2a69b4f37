#pragma once
// The goal of destroying so many chips of one behaviour ("BehaviorCounter"), a special chip kind:
// at load the behaviour's chips become available in every colour of the level, a limiter keeps
// exactly one of them on the field, and one plain chip of the starting field becomes such a chip.
// Every destroyed chip that lost a layer of that behaviour counts; a progress scene shows the share.
//
// Level parameters: "behaviorName" (the behaviour's name, also the prefix of its prototypes
// "<name>_<colour>"), "targetCount", "sceneName" (scene reference), "markerName".
// Saves "mActive", "mTrigger", "mCount", "mProgressBar".
// Ownership: owns its display (and an owned scene); the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads (it changes the chip manager and the level's
// starting chips); the rest on the main thread.
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <vector>

class Chip;
class GameFieldProperties;
class GameTrigger;
class ProgressiveScene;

class BehaviorCounter : public IGameElement
{
public:
    BehaviorCounter(GameElementsManager* manager, ElementHost* owner);
    ~BehaviorCounter() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    // The count over the target; it may pass 1. 0 without a target.
    float getProgress() override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "BehaviorCounter"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // Turns one plain chip of the grid into a chip of the behaviour; false when the grid holds no
    // plain chip (a few random picks, then one pass over the field).
    bool seedBehaviorChip(GameFieldProperties& grid);

    GameTrigger* mTrigger = nullptr;
    std::string mBehaviorName;
    int mCount = 0;
    int mTargetCount = 0;
    AE::ISceneNode* mSceneNode = nullptr;
    std::unique_ptr<ProgressiveScene> mProgressBar;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void makeBehaviorChipsAvailable();
    void seedChip(Chip& chip);
    std::int32_t mBehaviorType = 0;
};
