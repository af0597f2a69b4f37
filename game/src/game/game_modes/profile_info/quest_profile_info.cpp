/*
 * Carries quest progress between a save archive and the live progress behind a registered holder.
 * The records nest from properties through episodes and scenes down to levels, and each load uses
 * the same keys as its save. Loading does not replace the live progress outright: it fetches a
 * copy from the holder, applies the saved values as far as the shapes agree, and hands the copy
 * back. Without a holder, the progress calls do nothing.
 */
#include "game/game_modes/profile_info/quest_profile_info.h"

#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

int QuestLevelDef::save(SaveGameOutputSerializer& archive)
{
    archive.saveBool("mLevelEnabled", mLevelEnabled);
    archive.saveBool("mLevelCompleted", mLevelCompleted);
    archive.saveBool("mHintWasShown", mHintWasShown);
    // A level has no nested part whose result could be passed on, so the result is always 0.
    return 0;
}

int QuestLevelDef::load(SaveGameInputSerializer& archive)
{
    archive.loadBool("mLevelEnabled", mLevelEnabled);
    archive.loadBool("mLevelCompleted", mLevelCompleted);
    archive.loadBool("mHintWasShown", mHintWasShown);
    return 0;
}

int QuestSceneDef::save(SaveGameOutputSerializer& archive)
{
    return archive.saveVector("mQuestLevelDef", mQuestLevelDef);
}

int QuestSceneDef::load(SaveGameInputSerializer& archive)
{
    return archive.loadVector("mQuestLevelDef", mQuestLevelDef);
}

int QuestEpisodeDef::save(SaveGameOutputSerializer& archive)
{
    archive.saveBool("mEpisodeCompleted", mEpisodeCompleted);
    archive.saveBool("mEpisodeEnabled", mEpisodeEnabled);
    archive.saveBool("mEpisodeMoviePlayed", mEpisodeMoviePlayed);
    return archive.saveVector("mQuestSceneDef", mQuestSceneDef);
}

int QuestEpisodeDef::load(SaveGameInputSerializer& archive)
{
    archive.loadBool("mEpisodeCompleted", mEpisodeCompleted);
    archive.loadBool("mEpisodeEnabled", mEpisodeEnabled);
    archive.loadBool("mEpisodeMoviePlayed", mEpisodeMoviePlayed);
    return archive.loadVector("mQuestSceneDef", mQuestSceneDef);
}

int QuestPropertiesDef::save(SaveGameOutputSerializer& archive)
{
    archive.saveInt("mLastEpisode", mLastEpisode);
    archive.saveInt("mLastLevel", mLastLevel);
    return archive.saveVector("mQuestEpisodeDef", mQuestEpisodeDef);
}

int QuestPropertiesDef::load(SaveGameInputSerializer& archive)
{
    archive.loadInt("mLastEpisode", mLastEpisode);
    archive.loadInt("mLastLevel", mLastLevel);
    return archive.loadVector("mQuestEpisodeDef", mQuestEpisodeDef);
}

namespace {

// The file's flags go into the live progress only while both have the same shape.
void applySavedProgress(const QuestPropertiesDef& saved, QuestPropertiesDef& live)
{
    // Taken before the shape check, so these two come from the file even when no episode does.
    live.mLastEpisode = saved.mLastEpisode;
    live.mLastLevel = saved.mLastLevel;
    if (saved.mQuestEpisodeDef.size() != live.mQuestEpisodeDef.size())
        return;
    for (std::size_t e = 0; e < live.mQuestEpisodeDef.size(); ++e) {
        const QuestEpisodeDef& from = saved.mQuestEpisodeDef[e];
        QuestEpisodeDef& to = live.mQuestEpisodeDef[e];
        to.mEpisodeCompleted = from.mEpisodeCompleted;
        to.mEpisodeEnabled = from.mEpisodeEnabled;
        to.mEpisodeMoviePlayed = from.mEpisodeMoviePlayed;
        // Episodes are applied one by one, and a mismatch stops the walk without undoing anything.
        // If episode 1 of 3 has 4 saved scenes but 5 live ones, episode 0 is fully applied,
        // episode 1 has its three flags but no levels, and episode 2 stays as it was.
        if (from.mQuestSceneDef.size() != to.mQuestSceneDef.size())
            return;
        for (std::size_t s = 0; s < to.mQuestSceneDef.size(); ++s) {
            const std::vector<QuestLevelDef>& levels = from.mQuestSceneDef[s].mQuestLevelDef;
            std::vector<QuestLevelDef>& liveLevels = to.mQuestSceneDef[s].mQuestLevelDef;
            if (levels.size() != liveLevels.size())
                return;
            // The lengths are equal here, so copying the vector replaces the flags of each level
            // without changing the live shape.
            liveLevels = levels;
        }
    }
}

} // namespace

void QuestProfileInfo::resetProgress()
{
    if (mHolder)
        mHolder->resetQuestProgress();
}

void QuestProfileInfo::saveProgress(SaveGameOutputSerializer& archive)
{
    if (!mHolder)
        return;
    // Refreshes the kept copy first, so the archive gets the current progress.
    mHolder->getQuestProgress(mQuestPropertiesDef);
    archive.saveObject("mQuestPropertiesDef", mQuestPropertiesDef);
}

void QuestProfileInfo::loadProgress(SaveGameInputSerializer& archive)
{
    if (!mHolder)
        return;
    archive.loadObject("mQuestPropertiesDef", mQuestPropertiesDef);
    // Starts from the holder's own progress: whatever applySavedProgress leaves out goes back with
    // its current value.
    QuestPropertiesDef live;
    mHolder->getQuestProgress(live);
    applySavedProgress(mQuestPropertiesDef, live);
    mHolder->setQuestProgress(live);
}
