/*
 * Saves and loads a level's six result numbers through one shared member list, so both directions
 * use the same keys in the same order.
 */
#include "game/game_elements/core/level_stats.h"

#include "game/save_game/save_game_members.h"

namespace {

// The archive's type selects writing or reading, so a new member needs one line here. The result
// is 0 in every case.
template <class Archive>
int members(Archive& archive, LevelStats& stats)
{
    saveGameMember(archive, "mStarsCount", stats.mStarsCount);
    saveGameMember(archive, "mPointsCount", stats.mPointsCount);
    saveGameMember(archive, "mTimeCount", stats.mTimeCount);
    saveGameMember(archive, "mStepsCount", stats.mStepsCount);
    saveGameMember(archive, "mBestStarsCount", stats.mBestStarsCount);
    saveGameMember(archive, "mBestPointsCount", stats.mBestPointsCount);
    return 0;
}

} // namespace

int LevelStats::save(SaveGameOutputSerializer& archive) { return members(archive, *this); }

int LevelStats::load(SaveGameInputSerializer& archive) { return members(archive, *this); }
