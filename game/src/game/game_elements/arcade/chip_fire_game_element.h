#pragma once
// A fire on a chip ("Fire on Chip"): one fire scene rides a random chip and, each time its chip is
// destroyed, flies on a sine-wave ribbon to another random chip. Each catch counts; the goal is
// "TargetCatches" catches (0 or less: no goal, progress 1.0); catches past it add nothing.
//
// The countdown ("Fire on Chip Countdown") is the same fire with a count of moves: a digit node of
// the fire scene ("textNodeName", one timeline frame per count) shows the moves left on the fire,
// one less per player move that spares it (never below -1), back to "MaxCounts" at every
// placement; a timer bar ("progress_timer_xml", marker "progress") drains from "startTime" seconds
// and each catch refills it by "bonusTime" (never above "startTime"). "StartSteps" is the step
// total still to clear: a catch takes the counts left plus one off it, so a fire caught fast is
// worth more; the goal is reached once it is 0 or less. An empty timer changes nothing.
//
// Level parameters: "FireSceneFile", "TargetCatches"; the countdown "MaxCounts", "textNodeName",
// "StartSteps", "startTime", "bonusTime"; the ribbon's "Ribbon..." keys (SinWaveRibbonParametres).
// A random chip is drawn up to 20 times (row first, then column); none found is logged and the fire
// stays where it is. Saves "mActive", "mCatches", "mChipPosition" (its chip's, (-1, -1) without
// one); the countdown then "mCountsLeft", "mStartSteps", "mTimeLeft" and its timer bar
// "mTimerScene"; then "mFireScenePlay" (the flame's phase) and "mTail" (the flight). After a load
// the trigger is switched on again and the fire stands on its chip, or flies on to it when saved
// in flight (a save without one: it flies to a random chip).
// Ownership: owns its fire scene, ribbon, ribbon parameters and timer bar (and its scene when the
// bar loaded it); the count node belongs to the fire scene, the trigger to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/game_element.h"

#include <memory>
#include <vector>

class Chip;
class GameTrigger;
class ProgressiveScene;
class SinWaveRibbon;
class SinWaveRibbonParametres;

class ChipFireGameElement : public IGameElement
{
public:
    ChipFireGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ChipFireGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawTopLayers() override;
    void drawBottomLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return className(); }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    void onChipsDestroyed(std::vector<Chip*>* chips);
    // The fire flies to a random chip; nothing changes (logged) when 20 draws find none.
    virtual void placeOnRandomChip();
    // The top-left corner of the chip's cell on screen, where the fire stands.
    VX::Vector2<float> chipPoint(const Chip& chip) const;

    std::unique_ptr<AE::ISceneNode> mFireScene;
    std::unique_ptr<SinWaveRibbonParametres> mTailParametres;
    std::unique_ptr<SinWaveRibbon> mTail;
    int mTargetCatches = 0;
    int mCatches = 0;
    Chip* mChip = nullptr;
    GameTrigger* mChipDestroyingInspectingTrigger = nullptr;

protected:
    // The class name the warnings carry.
    virtual const char* className() const { return "ChipFireGameElement"; }
    // The ribbon, the fire scene and the trigger, as both kinds read them.
    void loadFire(const pugi::xml_node& node);
    // A chip drawn at random, or null (logged).
    Chip* pickChip() const;
    virtual void onCaught();
    // A report of destroyed chips without the fire's chip.
    virtual void onSpared() {}
    // After the placement check, before the fire moves; and once it has moved.
    virtual void updateTimer(float) {}
    virtual void updateCount() {}
    virtual void drawBetweenLayers() {}
    // The kind's own members, between the fire's and those saved later.
    virtual void saveCount(SaveGameOutputSerializer&) {}
    virtual void loadCount(SaveGameInputSerializer&) {}
};

class ChipFireCountDownGameElement : public ChipFireGameElement
{
public:
    ChipFireCountDownGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ChipFireCountDownGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    float getProgress() override;
    void placeOnRandomChip() override;
    void restoreAfterLoad() override;

    int mMaxCounts = 0;
    int mCountsLeft = 0;
    AE::ISceneNode* mCountTextNode = nullptr;
    MoveGate mLastSwapCount;
    int mStartSteps = 0;
    float mStartTime = 0.0f;
    float mBonusTime = 0.0f;
    float mTimeLeft = 0.0f;
    std::unique_ptr<ProgressiveScene> mTimerScene;

protected:
    const char* className() const override { return "ChipFireCountDownGameElement"; }
    void onCaught() override;
    // One count per player move while the fire survives.
    void onSpared() override;
    void updateTimer(float dt) override;
    void updateCount() override;
    void drawBetweenLayers() override;
    void saveCount(SaveGameOutputSerializer& out) override;
    void loadCount(SaveGameInputSerializer& in) override;
};
