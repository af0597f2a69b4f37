/*
 * Carries quest progress between a profile file and the live quest state, which is reached through
 * the registered holder. Properties hold episodes, episodes hold scenes and scenes hold levels,
 * and each layer serializes itself and leaves the next to its vector. A save copies the live state
 * into the record before writing. A load reads the record, merges it into a fresh copy of the live
 * state as far as the shapes agree, and gives that copy back to the holder.
 */
#include "game/profile_info/quest_profile_info.h"

#include "game/save_game/save_game_members.h"

namespace {

// Each record's members in their saved order, for both directions.

template <class Archive>
int levelMembers(Archive& archive, QuestLevelDef& level)
{
    // One member list serves both serializers; the names are keys in the file, so renaming one
    // cuts it off from existing profiles.
    saveGameMember(archive, "mLevelEnabled", level.mLevelEnabled);
    saveGameMember(archive, "mLevelCompleted", level.mLevelCompleted);
    saveGameMember(archive, "mHintWasShown", level.mHintWasShown);
    return 0;
}

template <class Archive>
int episodeMembers(Archive& archive, QuestEpisodeDef& episode)
{
    saveGameMember(archive, "mEpisodeCompleted", episode.mEpisodeCompleted);
    saveGameMember(archive, "mEpisodeEnabled", episode.mEpisodeEnabled);
    saveGameMember(archive, "mEpisodeMoviePlayed", episode.mEpisodeMoviePlayed);
    return saveGameMember(archive, "mQuestSceneDef", episode.mQuestSceneDef);
}

template <class Archive>
int propertiesMembers(Archive& archive, QuestPropertiesDef& properties)
{
    saveGameMember(archive, "mLastEpisode", properties.mLastEpisode);
    saveGameMember(archive, "mLastLevel", properties.mLastLevel);
    return saveGameMember(archive, "mQuestEpisodeDef", properties.mQuestEpisodeDef);
}

} // namespace

int QuestLevelDef::save(SaveGameOutputSerializer& archive) { return levelMembers(archive, *this); }
int QuestLevelDef::load(SaveGameInputSerializer& archive) { return levelMembers(archive, *this); }

int QuestSceneDef::save(SaveGameOutputSerializer& archive)
{
    return archive.saveVector("mQuestLevelDef", mQuestLevelDef);
}

int QuestSceneDef::load(SaveGameInputSerializer& archive)
{
    return archive.loadVector("mQuestLevelDef", mQuestLevelDef);
}

int QuestEpisodeDef::save(SaveGameOutputSerializer& archive) { return episodeMembers(archive, *this); }
int QuestEpisodeDef::load(SaveGameInputSerializer& archive) { return episodeMembers(archive, *this); }

int QuestPropertiesDef::save(SaveGameOutputSerializer& archive) { return propertiesMembers(archive, *this); }
int QuestPropertiesDef::load(SaveGameInputSerializer& archive) { return propertiesMembers(archive, *this); }

namespace {

// The file's flags go into the live progress only while both have the same shape.
void applySavedProgress(const QuestPropertiesDef& saved, QuestPropertiesDef& live)
{
    // Taken before any shape test, so the player's last position comes through even when no flags
    // do.
    live.mLastEpisode = saved.mLastEpisode;
    live.mLastLevel = saved.mLastLevel;
    if (saved.mQuestEpisodeDef.size() != live.mQuestEpisodeDef.size())
        return;
    for (std::size_t e = 0; e < live.mQuestEpisodeDef.size(); ++e) {
        const QuestEpisodeDef& from = saved.mQuestEpisodeDef[e];
        QuestEpisodeDef& to = live.mQuestEpisodeDef[e];
        // These three flags are copied before the scene counts are compared, so an episode whose
        // scenes differ still receives them.
        to.mEpisodeCompleted = from.mEpisodeCompleted;
        to.mEpisodeEnabled = from.mEpisodeEnabled;
        to.mEpisodeMoviePlayed = from.mEpisodeMoviePlayed;
        // Ends the whole copy, not just this episode. If episode 1 of 3 has 2 saved scenes and 3
        // live ones, episode 0 is taken in full, episode 1 gets only its own flags, and episode 2
        // stays as it was.
        if (from.mQuestSceneDef.size() != to.mQuestSceneDef.size())
            return;
        for (std::size_t s = 0; s < to.mQuestSceneDef.size(); ++s) {
            const std::vector<QuestLevelDef>& levels = from.mQuestSceneDef[s].mQuestLevelDef;
            std::vector<QuestLevelDef>& liveLevels = to.mQuestSceneDef[s].mQuestLevelDef;
            // Scenes already copied keep the file's flags: when scene 1 has 7 saved levels and 8
            // live ones, scene 0 is still taken.
            if (levels.size() != liveLevels.size())
                return;
            // The lengths are equal here, so replacing the whole list cannot change the live
            // shape.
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
    // Writing nothing leaves the entry without its element, and loadProgress treats that as no
    // saved progress.
    if (!mHolder)
        return;
    // Refreshes the record first; otherwise the file would receive what the last save or load left
    // in it.
    mHolder->getQuestProgress(mQuestPropertiesDef);
    archive.saveObject("mQuestPropertiesDef", mQuestPropertiesDef);
}

void QuestProfileInfo::loadProgress(SaveGameInputSerializer& archive)
{
    // A record written while no quest state was there holds nothing: no fault, nothing to read.
    if (!mHolder || !archive.findElement("mQuestPropertiesDef"))
        return;
    archive.loadObject("mQuestPropertiesDef", mQuestPropertiesDef);
    // Filled from the holder before merging, so everything the merge leaves out goes back with its
    // current value.
    QuestPropertiesDef live;
    mHolder->getQuestProgress(live);
    applySavedProgress(mQuestPropertiesDef, live);
    // Runs after a partial merge too, since even then the last episode and level have been taken
    // over.
    mHolder->setQuestProgress(live);
}
