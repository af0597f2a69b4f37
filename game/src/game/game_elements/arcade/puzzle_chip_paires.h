#pragma once
// A race of pairs against a rising gauge ("PuzzleChipPaires"): each player move gives the colour
// group of its chip (the first chip of the swap when destroyed, else the second; once per move) to
// the next of two slots of the scene ("first", "second"); two moves of one group make a pair, which
// counts toward "target" pairs, plays "right_pair_sound" and lowers the gauge by "progressDec". Half
// a second after the second slot filled the slots empty (a pair) or the second group moves to the
// first slot (no pair). The gauge, starting half full, rises by "progressInc" every "timeDelay"
// seconds; a full gauge loses the level (failure scene 0); from 0.8 on the warning scene shows. The
// level starts with a 2-s start scene while the field is paused; while the combo's fire flies the
// race stands still.
//
// Level parameters: "timeDelay", "progressInc", "progressDec", "sceneName" (the gauge's scene with
// its marker "progress" and the slot nodes, each holding "icon_group_<n>" per group and a last child
// that always shows, and the marker "appear"; a text "count", when there is one, shows the pairs
// made of those asked), "target" (0 or less: no goal, progress 1.0; the gauge
// still runs). Scenes "tetris_warning_xml" and "start_level_xml".
// Saves "mActive", then the race: "mPairs", "mFirstGroup", "mFirstMatched", "mSecondGroup",
// "mSecondMatched", "mGauge", "mRiseTimer", "mResetPending", "mKeepSecond", "mResetTimer",
// "mStarting", "mStartTimer" (a save without them starts with empty slots and the gauge half full).
// After the load the trigger is switched on again, the move count seen is the field's, and the
// field runs unless the start scene still plays.
// Ownership: owns the gauge (and its scene), the warning and start scenes and the sound's user; the
// trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"

#include <memory>

class GameTrigger;
class ProgressiveScene;

class PuzzleChipPaires : public IGameElement
{
public:
    static constexpr float kResetDelay = 0.5f;
    static constexpr float kStartDuration = 2.0f;
    static constexpr float kWarningLevel = 0.8f;

    PuzzleChipPaires(GameElementsManager* manager, ElementHost* owner);
    ~PuzzleChipPaires() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "PuzzleChipPaires"; }

    void onChipsDestroyed(std::vector<Chip*>* chips);
    // The slots' icons, then the count.
    void refreshSlots();
    // The scene's "count": the pairs made of those asked ("n/target").
    void showPairs();
    void resetSlots(bool keepSecond);

    GameTrigger* mTrigger = nullptr;
    MoveGate mLastSwapCount;
    int mFirstGroup = -1;
    bool mFirstMatched = false;
    int mSecondGroup = -1;
    bool mSecondMatched = false;
    std::unique_ptr<ProgressiveScene> mGauge;
    AE::ISceneNode* mScene = nullptr; // owned by the gauge
    float mGaugeFall = 0.0f;
    AE::ISceneNode* mFirstSlot = nullptr;
    AE::ISceneNode* mSecondSlot = nullptr;
    bool mGaugeRising = true;
    float mRiseTimer = 0.0f;
    float mRisePeriod = 0.0f;
    float mRiseStep = 0.0f;
    int mTarget = 0;
    int mPairs = 0;
    bool mResetPending = false;
    bool mKeepSecond = false;
    float mResetTimer = 0.0f;
    std::unique_ptr<AE::ISceneNode> mWarningScene;
    bool mStarting = false;
    float mStartTimer = 0.0f;
    std::unique_ptr<AE::ISceneNode> mStartScene;

private:
    void pauseField();
    void resumeField();
    bool fireFlying() const;

    ElementSound mRightPairSound;
};
