/*
 * Writes and reads the same six level statistics, pairing save() and load() by key, type and
 * order, so a change to one needs the same change in the other. Both return 0 whatever happens in
 * the archive calls.
 */
#include "game/game_field/game_elements/level_stats.h"

#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

int LevelStats::save(SaveGameOutputSerializer& archive)
{
    archive.saveInt("mStarsCount", mStarsCount);
    archive.saveInt("mPointsCount", mPointsCount);
    archive.saveFloat("mTimeCount", mTimeCount);
    archive.saveInt("mStepsCount", mStepsCount);
    archive.saveInt("mBestStarsCount", mBestStarsCount);
    archive.saveInt("mBestPointsCount", mBestPointsCount);
    return 0;
}

int LevelStats::load(SaveGameInputSerializer& archive)
{
    archive.loadInt("mStarsCount", mStarsCount);
    archive.loadInt("mPointsCount", mPointsCount);
    archive.loadFloat("mTimeCount", mTimeCount);
    archive.loadInt("mStepsCount", mStepsCount);
    archive.loadInt("mBestStarsCount", mBestStarsCount);
    archive.loadInt("mBestPointsCount", mBestPointsCount);
    return 0;
}
