#pragma once
// The closing window ("ClosingWindowGameElement"): a window scene closes as the embedded chip
// counter fills, and that is the element's progress. While the element is on, a wind breath blows
// every "WindBreathDelay" seconds (or, with "checkActions" above 0, after more player moves than
// the delay); 1.5 s after each breath up to "FreezeChipsPerBreathCount" random chips of the rows 2
// to the last are frozen in a flurn block (a "FlurnBlock" layer over the chip, which the next
// match takes off), never more than "MaxFreezedChipsCount" frozen on the field at once.
//
// Level parameters: the chip counter's own (same block), "WindowScene" (scene reference),
// "WindowProgressMarker", "WindBreathMarker", "breathProgress" (a node of the window scene whose
// marker "progress" shows the time or moves to the next breath), "ChipFreezeEffectFile",
// "WindBreathDelay", "FreezeChipsPerBreathCount", "MaxFreezedChipsCount", "checkActions".
// Loading the element sets the field's move count to 0. A slot whose ten random picks find no
// chip freezes nothing; a freeze countdown that reaches exactly 0 freezes as one below 0 does; a
// breath delay of 0 or less shows the breath display full.
// Saves "mActive", "mChipCounterProgress", "mOpenedWindow", "mWindBreathDelay",
// "mLastWindBreathTime", "mTimeToFreezeChips", "mFreezeChipsPerBreathCount",
// "mMaxFreezedChipsCount", then "mMovesSinceBreath" and the breath display "mBreathScene", so that
// a loaded level's next breath comes when it would have (a save without them starts the count
// again); after a load the freeze effects are off and a pending freeze still comes.
// Ownership: owns the counter, both displays (and a loaded scene) and the freeze effects (handed
// back to the particle system); the marker and the breath node belong to the window scene.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace AE {
class Marker;
}
namespace VX {
class ParticleFX;
}
class ProgressiveScene;
class SceneProgressiveChipCounter;

class ClosingWindowGameElement : public IGameElement
{
public:
    static constexpr std::int32_t kFlurnBlock = 18;
    static constexpr float kFreezeDelay = 1.5f;

    ClosingWindowGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ClosingWindowGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawTopLayers() override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "ClosingWindowGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // The frozen chips of the field's rows 1 to the last.
    int frozenChips() const;
    // Up to the chips per breath, while fewer than the maximum are frozen.
    void freezeChips();

    std::unique_ptr<SceneProgressiveChipCounter> mCounter;
    std::unique_ptr<ProgressiveScene> mOpenedWindow;
    AE::Marker* mWindBreathMarker = nullptr;
    std::vector<VX::ParticleFX*> mFreezeEffects; // one per chip of a breath; an entry may be null
    float mWindBreathDelay = 0.0f;
    float mLastWindBreathTime = 0.0f;
    float mTimeToFreezeChips = 0.0f;
    std::uint32_t mFreezeChipsPerBreathCount = 0;
    std::uint32_t mMaxFreezedChipsCount = 0;
    bool mCountMoves = false;
    std::uint32_t mLastMoveCount = 0;
    int mMovesSinceBreath = 0;
    std::unique_ptr<ProgressiveScene> mBreathScene;
    AE::ISceneNode* mBreathNode = nullptr;

private:
    void startBreath();
    // The time (or moves) waited for the next breath, as a share of the delay.
    float breathShare() const;
};
