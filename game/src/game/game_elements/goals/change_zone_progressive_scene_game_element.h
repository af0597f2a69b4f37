#pragma once
// A counting goal whose counting zone shrinks in steps ("ChangeZoneProgressiveSceneGameElement"):
// destroyed chips of one kind count up to a target, shown on a progress scene; each time the
// progress passes the next of StepsCount equal thresholds the zone loses one cell in every row,
// from the side the sign of "OffsetX" names (negative: the right end, positive: the left end, 0: the
// zone stays).
//
// A chip counts when it lies in the zone, "ActionChipsGroup" is 0 and it lost a layer of the
// "ActionChipBehavior" this frame; in every other case (outside the zone, or a group given) when its
// colour group is "ActionChipsGroup".
// Level parameters: "ProgressScene" (scene reference), "ProgressMarker", zone "InitialZone",
// "OffsetX", "OffsetY" (no effect), "StepsCount", "ActionChipBehavior" (a behaviour name),
// "ActionChipsGroup", "TargetChipsCount". No target or no steps: nothing counts past 0 and no step
// is taken.
// Saves "mActive", "mProgressiveScene", "mInitialZone", "mCurrentZone", "mTrigger", "mCurrentStep",
// "mCurrentChipsCount".
// Ownership: owns its display (and an owned scene) and both zones; the trigger belongs to the
// trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include <memory>
#include <vector>

class ProgressiveScene;

class ChangeZoneProgressiveSceneGameElement : public IGameElement
{
public:
    ChangeZoneProgressiveSceneGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ChangeZoneProgressiveSceneGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    float getProgress() override;
    void drawTopLayers() override;
    void drawMiddleLayers() override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "ChangeZoneProgressiveSceneGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // Takes one cell off every row of the current zone, from the side of mOffsetX.
    void shrinkZone();

    std::unique_ptr<ProgressiveScene> mProgressiveScene;
    TriggerZone mInitialZone;
    TriggerZone mCurrentZone;
    std::int32_t mOffsetX = 0;
    std::int32_t mOffsetY = 0;
    std::uint32_t mStepsCount = 0;
    GameTrigger* mTrigger = nullptr;
    std::uint32_t mCurrentStep = 0;
    std::int32_t mActionChipBehavior = 0;
    std::int32_t mActionChipsGroup = 0;
    std::uint32_t mTargetChipsCount = 0;
    std::uint32_t mCurrentChipsCount = 0;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    bool counts(const Chip& chip) const;
};
