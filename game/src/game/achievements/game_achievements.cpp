/*
 * Reports game events as progress on named achievement records. Each event method ends in count,
 * which adds one step to the record found for its id, while the unlock methods also set a mode
 * flag in the profile's stats. The records are looked up in init, so events before it find null
 * pointers and count nothing. The two check methods walk their input, return at the first item
 * that falls short and count their award only if none did.
 */
#include "game/achievements/game_achievements.h"

#include "game/achievements/achievements.h"
#include "game/profile_info/puzzle_profile_info.h"
#include "game/profiles_system/field_shell_link.h"
#include "game/profiles_system/profile_stats.h"

// Indexed by Id: init pairs kNames[id] with mRecords[id], so the entries must stay in the order of
// the enum. Swapping two here would send the events of one record to the other without any error.
const char* const GameAchievements::kNames[kCount] = {
    "AC_CAMPAIGN_COMPLETE",
    "AC_PUZZLE_COMPLETE",
    "AC_GATHER_ALL_GOLD_PUZZLE",
    "AC_RELAX_SCORES",
    "AC_GATHER_CHIPS",
    "AC_SUMMON_FIRE_HELPER",
    "AC_GAME_WITHOUT_FIRE_HELPER",
    "AC_SUPER_MODE_ACTIVATED",
    "AC_GATHER_PHOENIX",
    "AC_GATHER_FIRE_CHIPS_1LVL",
    "AC_GATHER_FIRE_CHIPS_2LVL",
    "AC_GATHER_ALL_GOLD_AWARDS",
    "AVAILABLE_PUZZLE_MODE",
    "AVAILABLE_FIREFLIES_MODE",
    "AVAILABLE_LINES_MODE",
    "AVAILABLE_TIME_MODE",
    "AVAILABLE_QUEUE_MODE",
    "AVAILABLE_RELAX_MODE",
    "AC_FIREFLIES_COMPLETE",
    "AC_LINE_COMPLETE",
    "AC_TETRIS_COMPLETE",
    "AC_QUEUE_COMPLETE",
};

GameAchievements::GameAchievements(Achievements& list, ProfileStats& stats) : mList(list), mStats(stats)
{
    installFieldShell();
}

void GameAchievements::init()
{
    for (int id = 0; id < kCount; ++id)
        mRecords[id] = mList.find(kNames[id]);
}

void GameAchievements::count(Id id)
{
    if (Achievement* record = mRecords[id])
        record->addProgress(1);
}

void GameAchievements::unlock(Id id, bool& flag)
{
    // Only the counting depends on the record; the flag is set even when the list lacks the name,
    // so the mode still opens.
    count(id);
    flag = true;
}

void GameAchievements::onChipGathered() { count(kGatherChips); }
void GameAchievements::onFireHelperSummoned() { count(kSummonFireHelper); }
void GameAchievements::onLevelWonWithoutFireHelper() { count(kGameWithoutFireHelper); }
void GameAchievements::onFirefliesCompleted() { count(kFirefliesComplete); }
void GameAchievements::onQueueCompleted() { count(kQueueComplete); }

void GameAchievements::unlockPuzzleMode() { unlock(kAvailablePuzzleMode, mStats.mData.mAvailablePuzzleMode); }
void GameAchievements::unlockLinesMode() { unlock(kAvailableLinesMode, mStats.mData.mAvailableLinesMode); }
// This pair mixes two words: the record is "AVAILABLE_TIME_MODE", the flag mAvailableTetrisMode.
void GameAchievements::unlockTetrisMode() { unlock(kAvailableTimeMode, mStats.mData.mAvailableTetrisMode); }
void GameAchievements::unlockQueueMode() { unlock(kAvailableQueueMode, mStats.mData.mAvailableQueueMode); }
void GameAchievements::unlockFirefliesMode()
{
    unlock(kAvailableFirefliesMode, mStats.mData.mAvailableFireFliesMode);
}
void GameAchievements::unlockRelaxMode() { unlock(kAvailableRelaxMode, mStats.mData.mAvailableRelaxMode); }

void GameAchievements::checkAllGoldAwards()
{
    // A snapshot of the records: counting the award below re-enters this check.
    std::vector<Achievement*> records;
    for (const auto& [name, record] : mList.mAchievementList)
        records.push_back(record.get());
    for (Achievement* record : records)
        if (!record || record->mLevel != 2)
            return;
    count(kGatherAllGoldAwards);
}

void GameAchievements::checkAllGoldPuzzle(const std::vector<PuzzleStageDef>& stages)
{
    for (const PuzzleStageDef& stage : stages)
        for (const PuzzleLevelDef& level : stage.mLevels)
            if (level.mLevelStats.mStarsCount < 3)
                return;
    // Reached again on every call that finds 3 stars everywhere, adding another step each time; an
    // empty stage list gets here too.
    count(kGatherAllGoldPuzzle);
}
