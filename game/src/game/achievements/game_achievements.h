#pragma once
// The one object through which the game reports achievement events. It refers to 22 records of
// the current profile's list, looked up by name once (init); a name the list lacks leaves a null
// reference on which every event does nothing. Profile switches overwrite the records' counters,
// never the records, so the references stay valid.
// Owned by the profile's ProfileStats; created by GameProperties::createAchievements.
// Thread: main thread.
#include "core/singleton.h"

#include <cstdint>
#include <vector>

class Achievement;
class Achievements;
class ProfileStats;
class PuzzleStageDef;

class GameAchievements : public VX::Singleton<GameAchievements>
{
public:
    enum Id {
        kCampaignComplete,
        kPuzzleComplete,
        kGatherAllGoldPuzzle,
        kRelaxScores,
        kGatherChips,
        kSummonFireHelper,
        kGameWithoutFireHelper,
        kSuperModeActivated,
        kGatherPhoenix,
        kGatherFireChips1,
        kGatherFireChips2,
        kGatherAllGoldAwards,
        kAvailablePuzzleMode,
        kAvailableFirefliesMode,
        kAvailableLinesMode,
        kAvailableTimeMode,
        kAvailableQueueMode,
        kAvailableRelaxMode,
        kFirefliesComplete,
        kLineComplete,
        kTetrisComplete,
        kQueueComplete,
        kCount
    };
    static const char* const kNames[kCount];

    // The list and the stats whose mode flags the unlock events set.
    GameAchievements(Achievements& list, ProfileStats& stats);
    ~GameAchievements() override = default;

    // Looks the 22 names up in the list.
    void init();
    // The record of an event, or null when the configuration lacks it.
    Achievement* get(Id id) const { return mRecords[id]; }

    void onChipGathered();
    void onFireHelperSummoned();
    void onLevelWonWithoutFireHelper();
    void onFirefliesCompleted();
    void onQueueCompleted();
    // Each counts its "AVAILABLE_" record and unlocks the mode in the current profile.
    void unlockPuzzleMode();
    void unlockLinesMode();
    void unlockTetrisMode();
    void unlockQueueMode();
    void unlockFirefliesMode();
    void unlockRelaxMode();
    // Counts "AC_GATHER_ALL_GOLD_AWARDS" when every record of the list stands at exactly level 2.
    void checkAllGoldAwards();
    // Counts "AC_GATHER_ALL_GOLD_PUZZLE" when every level of every stage has 3 stars or more.
    void checkAllGoldPuzzle(const std::vector<PuzzleStageDef>& stages);

    // Chips destroyed during the combo system's rush mode; only the combo system uses it.
    std::int32_t mRushChipCounter = 0;

private:
    void count(Id id);
    void unlock(Id id, bool& flag);

    Achievements& mList;
    ProfileStats& mStats;
    Achievement* mRecords[kCount] = {};
};
