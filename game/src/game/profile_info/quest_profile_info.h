#pragma once
// The quest mode's progress in a profile: where the player last was, and the enabled, completed
// and movie flags of every episode and the flags of every level.
//
// The live progress belongs to the quest mode state, which registers itself here
// (setProgressHolder) while it exists. Without it (the first profile load of a start, before the
// game states exist) saving and loading the record do nothing at all. Before a save the live
// progress is copied into the record; after a load the record is copied into the live progress:
// the last episode and level always, the flags only while the file's shape matches the live one
// (an episode count that differs takes nothing more; the copy ends at the first scene or level
// list of another length).
// Thread: main thread.
#include "game/profile_info/game_mode_profile_info_interface.h"

#include <cstdint>
#include <vector>

class QuestLevelDef
{
public:
    virtual ~QuestLevelDef() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    bool mLevelEnabled = false;
    bool mLevelCompleted = false;
    bool mHintWasShown = false;
};

class QuestSceneDef
{
public:
    virtual ~QuestSceneDef() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    std::vector<QuestLevelDef> mQuestLevelDef;
};

class QuestEpisodeDef
{
public:
    virtual ~QuestEpisodeDef() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    bool mEpisodeCompleted = false;
    bool mEpisodeEnabled = false;
    bool mEpisodeMoviePlayed = false;
    std::vector<QuestSceneDef> mQuestSceneDef;
};

class QuestPropertiesDef
{
public:
    virtual ~QuestPropertiesDef() = default;
    virtual int save(SaveGameOutputSerializer& archive);
    virtual int load(SaveGameInputSerializer& archive);

    std::int32_t mLastEpisode = 0;
    std::int32_t mLastLevel = 0;
    std::vector<QuestEpisodeDef> mQuestEpisodeDef;
};

// Implemented by the quest mode state.
class QuestProgressHolder
{
public:
    virtual ~QuestProgressHolder() = default;
    // The live progress, shaped like the live episodes, scenes and levels.
    virtual void getQuestProgress(QuestPropertiesDef& progress) = 0;
    // Takes progress, shaped like the live progress, into it.
    virtual void setQuestProgress(const QuestPropertiesDef& progress) = 0;
    // A new player's progress: only episode 0 and its level 0 enabled, nothing completed, no
    // results (the best players' names stay).
    virtual void resetQuestProgress() = 0;
};

class QuestProfileInfo : public GameModeProfileInfoInterface
{
public:
    std::string getName() const override { return "QuestProfileInfo"; }
    void resetProgress() override;
    void saveProgress(SaveGameOutputSerializer& archive) override;
    void loadProgress(SaveGameInputSerializer& archive) override;

    void setProgressHolder(QuestProgressHolder* holder) { mHolder = holder; }

    QuestPropertiesDef mQuestPropertiesDef;

private:
    QuestProgressHolder* mHolder = nullptr;
};
