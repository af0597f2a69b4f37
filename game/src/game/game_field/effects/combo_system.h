#pragma once
// The field's fire combo. Quick successive swaps that destroy chips raise a combo level from 0 to
// 9; each level adds time to the combo timer and sets the combo coefficient by which the field
// speeds its chips' physics and the controller its swaps. Level 9 starts the rush mode, a timed
// state in which destroyed chips are worth double and every destroyed chip feeds the fire.
//
// The fire lives in the combo indicator, a scene of the game interface: destroyed bonus chips send
// comets to it, each adding fire to its progress; at a third, two thirds and all of it the fire
// stage rises to 1, 2 and 3. A click on the indicator with a fire stage launches the fire helper:
// 1.6 s later the fire rush of that stage flies over the field, and once it has finished the fire
// drains and the indicator goes back to idle.
//
// The swap controller owns it, steps it after every swap that found lines, tells it of every
// destroyed chip, resets it with the level and saves and restores its progress with the field; the
// field updates it, the mode draws it and hands it the cursor. The combo and rush timers stand while
// the field appears (a level just loaded keeps the time its player earned). Numbers come from
// "combo_system_xml" (a missing key keeps its default).
//
// Ownership: owns the indicator, combo and rush scenes, the progress, the fire rush and the comets;
// the field and the controller are not owned.
// Errors: without the indicator scene, its "/regular_progress" node or its "/root_group/fire" node
// the failure is logged and the system stays inert (not loaded): no fire is gathered, nothing of
// the indicator is updated or drawn and nothing launches, while combo levels, timer, coefficient
// and rush mode work. A missing rush scene or combo pop-up is logged and left out.
// Threads: main thread (built with the field, possibly on a loading thread).
#include "core/vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AE {
class ISceneNode;
class Marker;
class ParticleSceneNode;
}
class Chip;
struct ControllerSaveData;
class FireBonusRibbon;
class FireRush;
class GameField;
class ProgressiveScene;
class SwapFieldController;

class ComboSystem
{
public:
    static constexpr int kLevels = 9;
    static constexpr int kComets = 10;
    // The fire rush starts this long after the launch.
    static constexpr float kLaunchDelay = 1.6f;

    explicit ComboSystem(SwapFieldController* owner);
    ~ComboSystem();
    ComboSystem(const ComboSystem&) = delete;
    ComboSystem& operator=(const ComboSystem&) = delete;

    void update(float dt);
    // The indicator, the rush flash's layers below 0, the combo pop-ups, the fire rush, the comets.
    void draw();
    // The rush flash's layers in [zMin, zMax), for the field's passes.
    void drawRushScene(float zMin, float zMax);
    // One combo step for a completed swap of chips a and b that destroyed chips.
    void raiseComboLevel(Chip* a, Chip* b);
    void onChipDestroyed(Chip* chip);
    // The indicator glows while the cursor is over it and the fire can be launched.
    void updateIndicatorHover(VX::Vector2<float> point);
    // True when the point hits the indicator's clickable glow.
    bool hitsIndicator(VX::Vector2<float> point) const;
    // Sends the fire of the current stage over the field (once until the fire rush has finished).
    void launchFire();
    // Full at a level start; partial when a fire rush has finished.
    void reset(bool full);
    // The progress a save keeps (the fire the comets still carry counted in), read without
    // changing anything.
    void capture(ControllerSaveData& data) const;
    // After a full reset, the saved progress back, each value kept within what the level's numbers
    // allow; the indicator shows the saved fire stage and the rush flash plays on. Nothing counts
    // again (no rush started, no fire summoned, no stage sound).
    void restore(const ControllerSaveData& data);
    bool isRushMode() const { return mRushTimer > 1.1920929e-7f; }
    // A comet from a screen point carrying `amount` of fire; dropped when no comet is free.
    void launchComet(VX::Vector2<float> point, float amount);

    SwapFieldController* mOwner;
    GameField* mField;
    // The indicator, its progress and fire stand.
    bool mLoaded = false;

    std::unique_ptr<AE::ISceneNode> mIndicator;
    std::unique_ptr<ProgressiveScene> mProgress;
    AE::ISceneNode* mSelection = nullptr;
    AE::ParticleSceneNode* mFlashing = nullptr;
    float mSelectionAlphaTarget = 0.1f;
    float mSelectionAlpha = 0.0f;
    float mSelectionAlphaGoal = 0.0f;
    float mStageReadyTime = 0.0f;
    bool mStageReached[4] = {};
    // Fire stage s shows stage marker s; launching from stage s plays jump marker s.
    AE::Marker* mStageMarkers[4] = {};
    AE::Marker* mJumpMarkers[4] = {};
    AE::Marker* mIdleMarker = nullptr;
    std::int32_t mFireStage = 0;
    // No fire, small, middle, big.
    AE::ISceneNode* mFireNodes[4] = {};

    std::uint32_t mTargetChipsCount = 10;
    float mComboTimer = 0.0f;
    float mComboCoefficient = 1.0f;
    float mBeforeComboChipsDelay = 1.0f;
    std::uint32_t mBeforeComboChipsCount = 2;
    std::uint32_t mBeforeComboCounter = 0;
    float mStageDelays[kLevels];
    float mStageCoefs[kLevels];
    std::string mComboAnimationsScene = "combo_scenes_xml";
    std::unique_ptr<AE::ISceneNode> mComboScenes;
    AE::ISceneNode* mComboNodes[kLevels] = {};
    std::int32_t mComboLevel = 0;
    std::unique_ptr<AE::ISceneNode> mRushScene;
    float mRushModeDelay = 5.0f;
    float mRushTimer = 0.0f;
    std::unique_ptr<FireRush> mFireRush;
    bool mRushRunning = false;
    // Set by launchFire, cleared when the fire rush has finished: the level timer stands meanwhile.
    bool mLaunched = false;
    float mLaunchTime = 0.0f;
    std::vector<std::unique_ptr<FireBonusRibbon>> mComets;
    std::vector<FireBonusRibbon*> mActiveComets;
    std::vector<FireBonusRibbon*> mFreeComets;
    bool mComboActive = false;
    // Read and kept; the number of a fire rush's explosions follows from its path.
    std::uint32_t mFireRushStageBombsCount[3] = {};

private:
    void load();
    void readConfig();
    void startRushMode();
    void endRushMode();
    void updateComets(float dt);
    void updateFireStages();
    void updateGlow(float dt);
    void updateLaunch(float dt);
    void setFlashing(float coefficient);
    // The indicator's markers of a launch from the current fire stage.
    void showLaunch();
    // The rush flash from its start, `elapsed` seconds into it.
    void playRushScene(float elapsed);
    // The most combo time the level's numbers can add up.
    float maxComboTime() const;
    // A marker of the indicator's top nodes by name; null when none has it.
    AE::Marker* indicatorMarker(const std::string& name) const;
    void playIndicatorMarker(const std::string& name) const;
    float ownerAlpha() const;
};
