/*
 * Moves the swap controller's play state between plain structs and a save archive. The simple
 * members of each struct are listed once, in a template that both the saving and the loading
 * archive go through, so the two directions cannot drift apart in names or order. The controller's
 * save and load run that list first and then handle the fire rush's path, its blasts and the
 * swaps. Values are passed on as they are, with no range checks here.
 */
#include "game/game_field/controller_save_data.h"

#include "game/save_game/save_game_members.h"

namespace {

// A path of screen points: one entry each, "v0" and "v1" like every 2-vector.
void savePoints(SaveGameOutputSerializer& out, const char* name, const std::vector<VX::Vector2<float>>& points)
{
    out.saveEntries(name, points.size(),
                    [&](std::size_t i, const std::string& entry) { out.saveVector2(entry.c_str(), points[i]); });
}

void loadPoints(SaveGameInputSerializer& in, const char* name, std::vector<VX::Vector2<float>>& points)
{
    // Emptied first, so points from an earlier state do not survive when the archive holds none.
    points.clear();
    // The size callback makes room before the entry callback writes into points[i] by index.
    in.loadEntries(name, SaveGameInputSerializer::kEntriesHeld, [&](std::size_t size) { points.resize(size); },
                   [&](std::size_t i, const std::string& entry) { in.loadVector2(entry.c_str(), points[i]); });
}

// The struct is taken by non-const reference because loading writes through the same list; this is
// why save is not const either.
template <class Archive>
void swapMembers(Archive& archive, SwapSaveData& swap)
{
    saveGameMember(archive, "mFirstCell", swap.mFirstCell);
    saveGameMember(archive, "mSecondCell", swap.mSecondCell);
    saveGameMember(archive, "mState", swap.mState);
    saveGameMember(archive, "mElapsed", swap.mElapsed);
}

template <class Archive>
void blastMembers(Archive& archive, FireBlastSaveData& blast)
{
    saveGameMember(archive, "mPosition", blast.mPosition);
    saveGameMember(archive, "mTimer", blast.mTimer);
}

// Everything but the fire rush's path, which takes its own entries.
template <class Archive>
void comboMembers(Archive& archive, ControllerSaveData& data)
{
    // The strings are the names of the entries in the save: a changed one no longer finds the
    // value in existing saves. A new simple member needs one line here to be both saved and
    // loaded.
    saveGameMember(archive, "mComboLevel", data.mComboLevel);
    saveGameMember(archive, "mBeforeComboCounter", data.mBeforeComboCounter);
    saveGameMember(archive, "mComboTimer", data.mComboTimer);
    saveGameMember(archive, "mComboActive", data.mComboActive);
    saveGameMember(archive, "mRushTimer", data.mRushTimer);
    saveGameMember(archive, "mFireValue", data.mFireValue);
    saveGameMember(archive, "mFireTarget", data.mFireTarget);
    saveGameMember(archive, "mFireStage", data.mFireStage);
    saveGameMember(archive, "mStageReadyTime", data.mStageReadyTime);
    saveGameMember(archive, "mLaunched", data.mLaunched);
    saveGameMember(archive, "mLaunchTime", data.mLaunchTime);
    saveGameMember(archive, "mRushRunning", data.mRushRunning);
    saveGameMember(archive, "mFireRushAt", data.mFireRushAt);
}

} // namespace

int SwapSaveData::save(SaveGameOutputSerializer& out)
{
    swapMembers(out, *this);
    return 0;
}

int SwapSaveData::load(SaveGameInputSerializer& in)
{
    swapMembers(in, *this);
    return 0;
}

int FireBlastSaveData::save(SaveGameOutputSerializer& out)
{
    blastMembers(out, *this);
    return 0;
}

int FireBlastSaveData::load(SaveGameInputSerializer& in)
{
    blastMembers(in, *this);
    return 0;
}

int ControllerSaveData::save(SaveGameOutputSerializer& out)
{
    comboMembers(out, *this);
    savePoints(out, "mFireRushAhead", mFireRushAhead);
    out.saveVector("mFireRushBlasts", mFireRushBlasts);
    out.saveVector("mSwaps", mSwaps);
    return 0;
}

// Reads in the same order as save writes, and returns 0 whatever the archive held.
int ControllerSaveData::load(SaveGameInputSerializer& in)
{
    comboMembers(in, *this);
    loadPoints(in, "mFireRushAhead", mFireRushAhead);
    in.loadVector("mFireRushBlasts", mFireRushBlasts);
    in.loadVector("mSwaps", mSwaps);
    return 0;
}
