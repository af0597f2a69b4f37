#pragma once
// The quest's structure and the current profile's live progress in it: episodes of scenes of
// levels, with their flags, results and triggers. Built once by the quest mode from
// "quest_config_xml" and one episode document per "Part"; while reading, the episode documents'
// script texts become the hook functions of the quest's GameLuaState, each compiled on its own:
//   "onStartLevel_<e>_<l>" / "onCompleteLevel_<e>_<l>"  (l from 0 within the episode),
//   "beforeDelay_<e>_<n>_<id>" / "afterDelay_<e>_<n>_<id>" (n, the trigger's level, from 1).
// A scene has as many levels as the largest "actionId" of its triggers; the level indices of an
// episode run on over its scenes in order.
//
// Errors: a document that cannot be read or parsed is logged and skipped (a skipped episode
// keeps the indices of the following ones); a script with a Lua error is logged and its hook
// stays undefined. Ownership: owns every record. Thread: main thread (read on the quest mode's
// construction).
#include "game/game_elements/core/level_stats.h"
#include "game/game_modes/quest/quest_trigger.h"

#include <memory>
#include <string>
#include <vector>

class GameLuaState;
class QuestEpisode;
class QuestScene;

class QuestLevel
{
public:
    int mIndex = 0;
    bool mCompleted = false;
    bool mEnabled = false;
    bool mHintShown = false;
    LevelStats mStats;
    QuestScene* mScene = nullptr;
    QuestEpisode* mEpisode = nullptr;
    std::vector<std::unique_ptr<QuestTrigger>> mTriggers;
    // The level's scene in the book.
    std::string mNotesScene;
};

class QuestScene
{
public:
    std::string mBackScene;
    std::vector<std::unique_ptr<QuestLevel>> mLevels;
    QuestEpisode* mEpisode = nullptr;
};

class QuestEpisode
{
public:
    int mIndex = 0;
    std::string mMovie;
    std::vector<std::unique_ptr<QuestScene>> mScenes;
    bool mCompleted = false;
    bool mEnabled = false;
    bool mMoviePlayed = false;
};

class QuestProperties
{
public:
    // What completing the quest's last level asks of the quest mode.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void campaignCompleted() = 0;
        virtual void backToBook() = 0;
    };

    // `owner` may be null (nothing is asked then).
    explicit QuestProperties(Owner* owner = nullptr);
    ~QuestProperties();
    QuestProperties(const QuestProperties&) = delete;
    QuestProperties& operator=(const QuestProperties&) = delete;

    // Reads the configuration and its episodes from the package "default"; episode 0 and its
    // first level start enabled.
    void loadConfig(const std::string& name);
    // The same from the configuration's text.
    void loadConfigText(const std::string& text, const std::string& name);
    // An episode from its document; null after logging when it cannot be read or parsed.
    std::unique_ptr<QuestEpisode> loadEpisode(const std::string& name, int episode);
    std::unique_ptr<QuestEpisode> loadEpisodeText(const std::string& text, const std::string& name, int episode);

    // Null outside the episodes and their levels.
    QuestLevel* getLevel(int episode, int level) const;
    // Levels of all episodes.
    int getLevelCount() const;
    float getCompletedFraction() const;
    // Marks the level completed, opens the next level or episode, unlocks the modes it earns and
    // sets the profile's quest progress.
    void completeLevel(int episode, int level);
    // A new player's progress: episode 0 and its first level enabled, nothing completed, no
    // results (the best players' names stay).
    void resetProgress();

    void setScriptState(GameLuaState* scripts) { mScripts = scripts; }
    const std::vector<std::unique_ptr<QuestEpisode>>& getEpisodes() const { return mEpisodes; }

    int mCurrentLevel = 0;
    int mCurrentEpisode = 0;

private:
    void defineHook(const std::string& name, const std::string& text);
    static int levelCount(const QuestEpisode& episode);
    // The episode's level of that index, over its scenes in order; null beyond them.
    static QuestLevel* levelAt(const QuestEpisode& episode, int level);
    // Episode and first level enabled.
    static void openEpisode(QuestEpisode& episode);

    Owner* mOwner;
    std::vector<std::unique_ptr<QuestEpisode>> mEpisodes;
    GameLuaState* mScripts = nullptr;
};
