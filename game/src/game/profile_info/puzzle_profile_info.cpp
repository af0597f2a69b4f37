/*
 * Carries puzzle progress between a profile file and the live stages, which are reached through
 * the registered holder. A save first refreshes the record from the holder and then writes it. A
 * load reads the record, lays it over a copy of the live stages and hands that copy back, so the
 * live list's shape never depends on the file. The stage and level classes describe their members
 * once for both directions.
 */
#include "game/profile_info/puzzle_profile_info.h"

#include "game/save_game/save_game_members.h"

#include <algorithm>

namespace {

// Each record's members in their saved order, for both directions.

template <class Archive>
int levelMembers(Archive& archive, PuzzleLevelDef& level)
{
    // The same template runs with either serializer, so a member added here is both written and
    // read.
    saveGameMember(archive, "mComplete", level.mComplete);
    saveGameMember(archive, "mAvailable", level.mAvailable);
    saveGameMember(archive, "mHintWasShown", level.mHintWasShown);
    return saveGameMember(archive, "mLevelStats", level.mLevelStats);
}

template <class Archive>
int stageMembers(Archive& archive, PuzzleStageDef& stage)
{
    saveGameMember(archive, "mCompleted", stage.mCompleted);
    saveGameMember(archive, "mAvailable", stage.mAvailable);
    return saveGameMember(archive, "mLevels", stage.mLevels);
}

} // namespace

int PuzzleLevelDef::save(SaveGameOutputSerializer& archive) { return levelMembers(archive, *this); }
int PuzzleLevelDef::load(SaveGameInputSerializer& archive) { return levelMembers(archive, *this); }

int PuzzleStageDef::save(SaveGameOutputSerializer& archive) { return stageMembers(archive, *this); }
int PuzzleStageDef::load(SaveGameInputSerializer& archive) { return stageMembers(archive, *this); }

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
    // The entry then stays without its element, which loadProgress accepts as nothing to read.
    if (!mHolder)
        return;
    // Must come before the write, or the file would get the stages of the last save or load.
    mHolder->getPuzzleProgress(mPropertiesDef.mStages);
    archive.saveObject("mPropertiesDef", mPropertiesDef);
}

void PuzzleProfileInfo::loadProgress(SaveGameInputSerializer& archive)
{
    // A record written while no puzzle state was there holds nothing: no fault, nothing to read.
    if (!mHolder || !archive.findElement("mPropertiesDef"))
        return;
    archive.loadObject("mPropertiesDef", mPropertiesDef);
    std::vector<PuzzleStageDef> live;
    // Starting from the live stages keeps the current values of whatever the file lacks.
    mHolder->getPuzzleProgress(live);
    // With 5 live stages and 4 saved ones, stages 0 to 3 are taken and the last keeps its live
    // state; surplus saved stages are ignored.
    const std::size_t stageCount = std::min(live.size(), mPropertiesDef.mStages.size());
    for (std::size_t s = 0; s < stageCount; ++s) {
        const PuzzleStageDef& saved = mPropertiesDef.mStages[s];
        PuzzleStageDef& stage = live[s];
        stage.mCompleted = saved.mCompleted;
        stage.mAvailable = saved.mAvailable;
        // Levels follow the same rule within each stage, so a shorter or longer saved list never
        // resizes the live one.
        const std::size_t levelCount = std::min(stage.mLevels.size(), saved.mLevels.size());
        for (std::size_t l = 0; l < levelCount; ++l) {
            // The best players' names are shared by all profiles: a profile never brings its own.
            const VX::WString bestPlayer = stage.mLevels[l].mLevelStats.mBestPlayerName;
            // The whole level is assigned, its stats and name included, so the live name has to be
            // set aside before and put back after.
            stage.mLevels[l] = saved.mLevels[l];
            stage.mLevels[l].mLevelStats.mBestPlayerName = bestPlayer;
        }
    }
    // Up to here only a copy was changed; this call brings the result into the mode.
    mHolder->setPuzzleProgress(live);
}
