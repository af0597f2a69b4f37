#pragma once
// The field's fire combo: quick successive swaps that destroy chips raise a combo level from 0 to
// 9; each level adds time to the combo timer and sets the combo coefficient by which the field
// speeds its chips' physics and the controller its swaps. Level 9 starts the rush mode, a timed
// state in which destroyed chips are worth double. The swap controller owns it, steps it after
// every swap that found lines, tells it of every destroyed chip and resets it with the level.
//
// Numbers come from "combo_system_xml" (a missing key keeps its default). The indicator with its
// fire, the comets and the fire rush are not part of it yet: until they are, the system is not
// "loaded" and everything that needs them does nothing, while level, timer, coefficient and rush
// mode work.
// Thread: main thread (built with the field, possibly on a loading thread).
#include <cstdint>
#include <string>

class Chip;
class GameField;
class SwapFieldController;

class ComboSystem
{
public:
    static constexpr int kLevels = 9;

    explicit ComboSystem(SwapFieldController* owner);

    void update(float dt);
    void draw() {}
    // One combo step for a completed swap of chips a and b that destroyed chips.
    void raiseComboLevel(Chip* a, Chip* b);
    void onChipDestroyed(Chip* chip);
    // Full at a level start; partial when a fire rush has finished.
    void reset(bool full);
    bool isRushMode() const { return mRushTimer > 1.1920929e-7f; }

    SwapFieldController* mOwner;
    GameField* mField;
    // The indicator, its progress and fire, the fire rush and the comets stand.
    bool mLoaded = false;

    std::uint32_t mTargetChipsCount = 10;
    float mComboTimer = 0.0f;
    float mComboCoefficient = 1.0f;
    float mBeforeComboChipsDelay = 1.0f;
    std::uint32_t mBeforeComboChipsCount = 2;
    std::uint32_t mBeforeComboCounter = 0;
    float mStageDelays[kLevels];
    float mStageCoefs[kLevels];
    std::string mComboAnimationsScene = "combo_scenes_xml";
    std::int32_t mComboLevel = 0;
    float mRushModeDelay = 5.0f;
    float mRushTimer = 0.0f;
    std::int32_t mFireStage = 0;
    bool mRushRunning = false;
    bool mLaunched = false;
    float mLaunchTime = 0.0f;
    bool mComboActive = false;
    // Read and kept; the number of a fire rush's explosions follows from its path.
    std::uint32_t mFireRushStageBombsCount[3] = {};

private:
    void readConfig();
    void startRushMode();
    void endRushMode();
};
