#pragma once
// The goal of destroying so many chips of given kinds ("Scene Progressive Chip Counter"): a
// ChipCounterTrigger counts the destroyed chips of the zone through its segments, a progress scene
// shows the count as a bar with an "n/max" text, scene animations start as the progress passes
// their thresholds ("ProgressAction1".."10"), and an optional regress takes chips off the count at
// a fixed interval.
//
// Level parameters: "ProgressiveScene" (a scene resource, owned, or "@back..." in the mode's back
// scene), "ProgressiveSceneNodeMarker", "ProgressiveScenePosx"/"Posy", "RegressDelay",
// "RegressValue", zone "ActiveArea" (missing or empty: the whole field), "ChipTypes" holding
// "Segments", "OnDestroyAnimationName", "OnCompleteAnimationName", "ProgressAction%i",
// "IsUsingTails" with "TailsDestPointX/Y" and "TailsColorR/G/B/A". Tails mode 0 shows the count at
// once; in modes 1 (the configured colour) and 2 (the counted chip's colour) each counted chip sends
// three comets from its cell to the destination, which carry the progress gained since the last
// launch to the display as they arrive (none fly while fewer than three of the 32 are idle; the
// next launch carries what was left behind).
// Saves "mActive", "mChipCounterTrigger", "mProgressiveScene", "mBufferProgressValue",
// "mDelayForRegress", "mRegressValue", "mTime", "mCometsInFlight" (their shares reach the bar as
// they land); a load drops the actions already passed and keeps the level file's target (a save of
// the level with another goal restarts the bar from its count, and its comets are left out).
// Ownership: owns its display (and an owned scene) and the comets; the trigger's part as for every
// chip counting goal (chip_counting_element.h), with the display's root.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/chip_counting_element.h"
#include "game/game_elements/core/comet_pool.h"

#include <memory>
#include <vector>

namespace AE {
class Marker;
}
class Chip;

class SceneProgressiveChipCounter : public ChipCountingElement
{
public:
    struct ProgressAction
    {
        AE::ISceneNode* node = nullptr;
        AE::Marker* marker = nullptr;
        float threshold = 0.0f;
    };

    static constexpr int kTailCount = 32;
    static constexpr int kTailsPerChip = 3;

    SceneProgressiveChipCounter(GameElementsManager* manager, ElementHost* owner);

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void update(float dt) override;
    // The display's target, which the comets raise as they arrive.
    float getProgress() override;
    // The display under the field, then the comets.
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "SceneProgressiveChipCounter"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // Drops, without starting them, the actions whose threshold lies below the current progress.
    void removePassedActions();

    float mBufferProgressValue = 0.0f;
    float mDelayForRegress = 0.0f;
    std::int32_t mRegressValue = 0;
    float mTime = 0.0f;
    int mTailsMode = 0; // 0 none, 1 the configured colour, 2 the counted chip's colour
    VX::Vector2<float> mTailsDestination{0.0f, 0.0f};
    std::unique_ptr<CometPool> mTails; // in tails modes 1 and 2; the third comet of a chip lights its head

    // The trigger's call for each counted chip: its comets set off when three are idle.
    void onChipCounted(const Chip& chip);

    const std::vector<ProgressAction>& actions() const { return mActions; }

private:
    void readProgressActions(const pugi::xml_node& node);
    // The trigger's count over its segments' total; 0 without a target.
    float countShare() const;
    float actionProgress() const;
    static void startAction(const ProgressAction& action);
    // A share a comet carried, added to the bar's target.
    void addShare(float share);

    std::vector<ProgressAction> mActions;
};
