/*
 * Carries puzzle progress between a save archive and the live progress behind a registered holder.
 * The level, stage and properties records nest, and each load uses the same keys as its save, so
 * the two must change together. Saving first refreshes the record from the holder. Loading reads
 * the archive into the record, lays it over a copy of the live progress and hands that copy back.
 * Without a holder, resetting, saving and loading progress do nothing.
 */
#include "game/game_modes/profile_info/puzzle_profile_info.h"

#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>

int PuzzleLevelDef::save(SaveGameOutputSerializer& archive)
{
    archive.saveInt("mComplete", mComplete);
    archive.saveInt("mAvailable", mAvailable);
    archive.saveInt("mHintWasShown", mHintWasShown);
    return archive.saveObject("mLevelStats", mLevelStats);
}

int PuzzleLevelDef::load(SaveGameInputSerializer& archive)
{
    archive.loadInt("mComplete", mComplete);
    archive.loadInt("mAvailable", mAvailable);
    archive.loadInt("mHintWasShown", mHintWasShown);
    return archive.loadObject("mLevelStats", mLevelStats);
}

int PuzzleStageDef::save(SaveGameOutputSerializer& archive)
{
    archive.saveInt("mCompleted", mCompleted);
    archive.saveInt("mAvailable", mAvailable);
    return archive.saveVector("mLevels", mLevels);
}

int PuzzleStageDef::load(SaveGameInputSerializer& archive)
{
    archive.loadInt("mCompleted", mCompleted);
    archive.loadInt("mAvailable", mAvailable);
    return archive.loadVector("mLevels", mLevels);
}

int PuzzlePropertiesDef::save(SaveGameOutputSerializer& archive)
{
    return archive.saveVector("mStages", mStages);
}

int PuzzlePropertiesDef::load(SaveGameInputSerializer& archive)
{
    return archive.loadVector("mStages", mStages);
}

void PuzzleProfileInfo::resetProgress()
{
    if (mHolder)
        mHolder->resetPuzzleProgress();
}

void PuzzleProfileInfo::saveProgress(SaveGameOutputSerializer& archive)
{
    if (!mHolder)
        return;
    // Refreshes the kept copy first, so the archive gets the progress as it stands now.
    mHolder->getPuzzleProgress(mPropertiesDef.mStages);
    archive.saveObject("mPropertiesDef", mPropertiesDef);
}

void PuzzleProfileInfo::loadProgress(SaveGameInputSerializer& archive)
{
    if (!mHolder)
        return;
    archive.loadObject("mPropertiesDef", mPropertiesDef);
    std::vector<PuzzleStageDef> live;
    mHolder->getPuzzleProgress(live);
    // Only stages present on both sides are merged: with 5 live and 3 saved, stages 0 to 2 take
    // the saved values while 3 and 4 keep their live ones. Levels follow the same rule.
    const std::size_t stageCount = std::min(live.size(), mPropertiesDef.mStages.size());
    for (std::size_t s = 0; s < stageCount; ++s) {
        const PuzzleStageDef& saved = mPropertiesDef.mStages[s];
        PuzzleStageDef& stage = live[s];
        stage.mCompleted = saved.mCompleted;
        stage.mAvailable = saved.mAvailable;
        const std::size_t levelCount = std::min(stage.mLevels.size(), saved.mLevels.size());
        for (std::size_t l = 0; l < levelCount; ++l) {
            // The best players' names are shared by all profiles: a profile never brings its own.
            const VX::WString bestPlayer = stage.mLevels[l].mLevelStats.mBestPlayerName;
            // Overwrites the level's whole record, name included, so the name has to be copied out
            // before this and put back after it.
            stage.mLevels[l] = saved.mLevels[l];
            stage.mLevels[l].mLevelStats.mBestPlayerName = bestPlayer;
        }
    }
    mHolder->setPuzzleProgress(live);
}
