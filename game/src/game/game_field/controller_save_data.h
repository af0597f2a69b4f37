#pragma once
// The swap controller's play state in a save game: what the player has earned with the combo
// system (combo level and timer, the rush and the time it has left, the fire gathered and its
// stage, a launched fire and the fire rush still flying) and the swaps under way. Plain values:
// the controller captures them without changing the running game and puts them back after a load
// once the saved chips stand in their cells (SwapFieldController::capture and restore), checking
// every value against the level. Saves written before these members existed hold none of them; the
// controller then starts fresh.
// Threads: those of the archive and of the controller (the main thread).
#include "core/vector2.h"

#include <cstdint>
#include <vector>

class SaveGameInputSerializer;
class SaveGameOutputSerializer;

// One swap under way: its chips by the cells they stand in (first the selected one), whether it
// goes forward or back, and how far it has gone.
struct SwapSaveData
{
    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);

    std::uint32_t mFirstCell = 0; // column + row * grid width
    std::uint32_t mSecondCell = 0;
    std::int32_t mState = 0; // ChipSwap::State
    float mElapsed = 0.0f;
};

// One blast of the fire rush that has not gone off yet: where it stands (the top-left corner of
// its cell on the screen) and how long it has waited.
struct FireBlastSaveData
{
    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);

    VX::Vector2<float> mPosition;
    float mTimer = 0.0f;
};

struct ControllerSaveData
{
    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);

    // The combo.
    std::int32_t mComboLevel = 0;
    std::uint32_t mBeforeComboCounter = 0;
    float mComboTimer = 0.0f;
    bool mComboActive = false;
    float mRushTimer = 0.0f;
    // The fire: the indicator's shown value and its target (with what the comets still carry).
    float mFireValue = 0.0f;
    float mFireTarget = 0.0f;
    std::int32_t mFireStage = 0;
    float mStageReadyTime = 0.0f;
    bool mLaunched = false;
    float mLaunchTime = 0.0f;
    bool mRushRunning = false;
    // The fire rush in flight: where it flies from, the points ahead (its end point last; none once
    // it turns back) and its blasts still to go off.
    VX::Vector2<float> mFireRushAt;
    std::vector<VX::Vector2<float>> mFireRushAhead;
    std::vector<FireBlastSaveData> mFireRushBlasts;
    // The swaps under way, in the controller's order.
    std::vector<SwapSaveData> mSwaps;
};
