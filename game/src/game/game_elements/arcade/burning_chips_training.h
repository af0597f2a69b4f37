#pragma once
// The burning chips tutorial ("BurningChipsTrainingGameElement"): two guided swaps shown by a hint
// scene. While a swap step runs only the two cells of that swap can be clicked and the level's
// other elements are switched off; a destroyed chip within 0.3 cells of a swap cell's centre ends
// the step. Each tutorial introduces a bonus type and a profile sees it once: it runs only while
// the type is above the profile's unlocked bonus level, which it then raises to the type. Bonus
// type -1 is the fire-launch tutorial: it runs only while the profile has no fire rush yet (and
// grants it), starts at the second swap with the other elements running, then holds the level with
// the combo indicator at 0.4 until the player launches the fire (its target below 0.2).
// Progress: 1.0 when the tutorial is over or skipped, else 0.0.
//
// Level parameters: zones "FirstSwap" and "SecondSwap" (their first two cells), "HintDialogScene"
// (a scene resource, owned, or an "@back" node of the mode), "Bonus type". A swap zone with fewer
// than two cells is logged at load and its step is skipped (the tutorial never locks the board on a
// cell it does not have). Hint markers: "ShowTrainingHint1", "ShowTrainingHint2",
// "ShowTrainingHint3", "HideAll"; a missing one is skipped.
// Saves "mActive", the trigger "mDestroyingChipsInspector", "istage" and, when it owns the hint
// scene, the scene's play state "sceneSaveData"; a load shows the saved step again.
// Ownership: owns the hint scene when loaded for it; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/game_element.h"

#include <array>
#include <memory>
#include <vector>

class Chip;
class GameTrigger;
class ProgressiveScene;

class BurningChipsTrainingGameElement : public IGameElement
{
public:
    enum Stage { kFirstSwap = 0, kSecondSwap = 1, kFinished = 2, kFireLaunch = 3 };
    static constexpr int kFireLaunchBonus = -1;
    static constexpr int kSkipped = -2;
    // A chip nearer than this to a swap cell's centre (in cells) is the chip of that swap.
    static constexpr float kOnCell = 0.3f;

    using Swap = std::array<VX::Vector2<int>, 2>;

    BurningChipsTrainingGameElement(GameElementsManager* manager, ElementHost* owner);
    ~BurningChipsTrainingGameElement() override;

    void drawBottomLayers() override;
    void update(float dt) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    float getProgress() override { return mStage == kFinished ? 1.0f : 0.0f; }
    // Its lessons are its own and start when it is switched on: nothing a level can leave empty.
    void checkPlayable() override {}
    std::string getTypeName() const override { return "BurningChipsTrainingGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void loadParameters(const pugi::xml_node& node) override;

    void onChipsDestroyed(std::vector<Chip*>* chips);

    Swap mFirstSwap{};
    Swap mSecondSwap{};
    // False when the zone had fewer than two cells: that step is skipped.
    bool mHasFirstSwap = false;
    bool mHasSecondSwap = false;
    GameTrigger* mDestroyingChipsInspector = nullptr;
    AE::ISceneNode* mHintScene = nullptr;
    bool mOwnsHintScene = false;
    // The manager activates the elements in file order: those after this one are switched on after
    // activate ran, so they are switched off again on the first update (not saved: a load keeps
    // their saved state).
    bool mOthersToHold = false;
    int mStage = kFinished;
    int mBonusType = 0;

private:
    void showFirstSwap();
    void showSecondSwap();
    void finishSwaps();
    void finishTraining();
    void setClickableCells(const Swap* swap) const;
    static bool onSwapCell(const Chip& chip, const Swap& swap);
    ProgressiveScene* indicatorProgress() const;
    void setIndicator(float value) const;
    void playMarker(const char* name) const;
    void finishMarker(const char* name) const;
    // Every other element of the level switched on (off) when it is not (is).
    void switchOthers(bool on);
};
