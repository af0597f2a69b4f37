#pragma once
// A chip freezer ("Chip freezer", type name "ChipAttackerGameElement"): while active it sends a
// sine-wave ribbon from a fixed point of the screen to a random chip of the field, the first at
// once, each next one "LaunchDelayMin" to "LaunchDelayMax" seconds after the previous (a maximum
// below the minimum gives the minimum). A flight calls its launch hook when it starts and its
// arrival hook once when the ribbon reaches the chip; both do nothing, so the freezer only
// animates and never holds a level back (progress 1.0). Ribbons are made as flights need them and
// reused once their flight has finished; flights under way finish while the element is off.
//
// Level parameters: "LaunchDelayMin", "LaunchDelayMax" (seconds), "SourcePosx", "SourcePosy"
// (where every ribbon starts), the ribbon's "Ribbon..." keys (SinWaveRibbonParametres). A target is
// drawn up to 20 times (row first, then column); without one nothing flies that time. At most one
// flight per cell of the field is under way: a launch past that is skipped, with one WARNING.
// Saves "mActive", then "mLaunchTimer" and "mNextLaunchDelay", so a continued level sends its next
// ribbon when it would have, and "mFlights" (each flight's target and how long it has flown), which a
// load flies on from there, then "mFlightTails" (each flight's ribbon as it stood: its wave too).
// Ownership: owns its ribbons, flights, hooks and ribbon parameters.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/field_bound.h"
#include "game/game_elements/core/game_element.h"

#include <functional>
#include <memory>
#include <vector>

class Chip;
class SinWaveRibbon;
class SinWaveRibbonParametres;

class ChipAttackerGameElement : public IGameElement
{
public:
    struct AttackFlight
    {
        VX::Vector2<float> mStart;
        VX::Vector2<float> mTarget;
        SinWaveRibbon* mTail = nullptr;
        ChipAttackerGameElement* mElement = nullptr;
        Chip* mChip = nullptr; // null for a flight a load flies on
        bool mArrived = false;
        float mAge = 0.0f; // seconds flown
    };
    using Hook = std::function<void(AttackFlight&)>;

    ChipAttackerGameElement(GameElementsManager* manager, ElementHost* owner);
    ~ChipAttackerGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void update(float dt) override;
    void drawBottomLayers() override;
    float getProgress() override { return 1.0f; }
    bool holdsGoal() const override { return false; }
    std::string getTypeName() const override { return "ChipAttackerGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // A flight to the chip's centre.
    void launch(Chip& chip);
    // A chip drawn at random, or null.
    Chip* pickTarget() const;

    std::vector<std::unique_ptr<SinWaveRibbon>> mTails;
    std::vector<bool> mTailInUse;
    std::vector<std::unique_ptr<AttackFlight>> mAttackFlights;
    float mLaunchDelayMin = 0.0f;
    float mLaunchDelayMax = 0.0f;
    float mLaunchTimer = 0.0f;
    float mNextLaunchDelay = 0.0f;
    bool mRunning = false;
    FieldBound mFlightBound{"LaunchDelayMin", "launches faster than the ribbons land", "fly at once"};
    Hook mLaunchHook;
    Hook mArrivalHook;
    std::unique_ptr<SinWaveRibbonParametres> mTailParametres;
    VX::Vector2<float> mSourcePosition;

private:
    // A flight from the source to `target` on the first free ribbon (a new one when none is free).
    AttackFlight& flyTo(VX::Vector2<float> target, Chip* chip);
    void release(const SinWaveRibbon* tail);
};
