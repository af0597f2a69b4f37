#pragma once
// The quest mode: the player goes through the episodes' levels in order. A level loads on a job,
// is played on the field (QuestGamefieldExtension), then its action part runs in the level's
// background (QuestAction) until none of its triggers is active, and the mode moves on to the next
// level, the next episode, the book or, after the quest's last level the first time, the main
// menu. The level scripts' hooks "onStartLevel_<e>_<l>" and "onCompleteLevel_<e>_<l>" run when a
// level starts and when its goal is reached. A new quest waits 1.1 s, plays the first episode's
// movie while its first level loads, then shows the episode's opening for 3 s (or until a click).
//
// Sub-states (getQuestState): 0 inactive, 1 loading, 2 book, 3 field, 4 action, 5 waiting for the
// movie, 6 movie, 7 the episode's opening. Screen changes happen only under the mode's covered
// shade: the requests (level finished, back to the book, a movie, a scripted background change)
// are acted on when the shade is idle.
//
// Files: "quest_progress<profile id>.dat", the saved game of the field or action part of a level
// (written when the mode is left or the player goes back to the book; read when the player
// continues that same level; deleted when a level is completed), and "quest_levels_stats.bin",
// the best result of every level for all profiles.
//
// Without a book (its configuration missing) the mode plays the current level at once, and going
// back to the book returns to the main menu.
//
// A level the field refuses to load (it cannot be played) never starts: the player goes back to
// the book with the notice "level_refused", and nothing is saved or recorded for it.
//
// Threads: load and unload on the state-switch job under the state's mutex; the book's resources,
// the level loads and the next-level step on jobs of their own, each holding the lock of what it
// builds (book, field, background) for its whole run; update and render only try those locks and
// skip that part of the frame while a job holds it. A loaded level starts (activation, its start
// hook) and a loaded book opens in the main thread's next update. Everything else on the main thread.
#include "game/game_elements/core/level_stats.h"
#include "game/game_modes/quest/book_menu.h"
#include "game/game_modes/quest/quest_properties.h"
#include "game/game_modes/quest/quest_script_host.h"
#include "game/profile_info/quest_profile_info.h"
#include "game/states/game_state.h"
#include "game/states/startable_mode.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace AE {
class ISceneNode;
}
class QuestAction;
class QuestBook;
class MessageWnd;
class QuestGamefieldExtension;
class ScenenodeSaveData;
class ShadowEffect;

class QuestGameModeState : public IGameState,
                           public QuestScriptHost,
                           public QuestProperties::Owner,
                           public QuestProgressHolder,
                           public BookMenu::Owner,
                           public StartableMode
{
public:
    enum QuestState
    {
        kInactive = 0,
        kLoading = 1,
        kBook = 2,
        kGamefield = 3,
        kAction = 4,
        kWaitMovie = 5,
        kMovie = 6,
        kBeginningEpisode = 7,
    };
    static constexpr float kWaitMovieSeconds = 1.1f;
    static constexpr float kOpeningSeconds = 3.0f;
    static constexpr const char* kLevelsStatsFile = "quest_levels_stats.bin";

    // Reads "quest_config_xml" (the scripts' state exists first: the documents define hooks in it).
    QuestGameModeState();
    ~QuestGameModeState() override;

    void load() override;
    void unload() override;
    void update(float dt) override;
    void render() override;
    std::string getName() const override { return "QuestGameMode"; }
    void handleInput(const InputSnapshot& input) override;
    // In the field or action part: the level again from its start, in the field part.
    void restartLevel() override;
    // The blurred picture of the background behind the field is drawn again.
    void onDeviceReset() override;
    // In the field part: the game menu opens and play stops, unless a menu or the result shows.
    void pauseOnDeactivate() override;

    // The book's choice (mCurrentEpisode, mCurrentLevel, mContinueSavedGame): loads it on a job.
    void startSelectedLevel();

    // ---- StartableMode ----
    // The current profile's unfinished level, checked before the book opens: false when its file
    // is there but damaged or unreadable (it is kept aside then).
    bool checkSavedGame(int variant) override;
    bool checkBestResults() override;
    // The book asks per level whether to continue.
    void setContinueSavedGame(bool) override {}

    // ---- BookMenu::Owner ----
    ShadowEffect* getBookShade() override { return mShade.get(); }
    void startBookLevel(int episode, int level, bool continueSaved) override;
    void backToBook() override;
    void campaignCompleted() override;

    // The level's file name "level_quest_<e>_<l>_xml", 1-based.
    static std::string levelResourceName(int episode, int level);
    // "quest_progress<id>.dat" of the current profile.
    static std::string progressFileName();

    int saveProgress();
    // 0 when the saved game of the current level was read and is in force, else 1.
    int loadProgress();
    void deleteProgress();
    // The saved game of the level being played, when the file holds that one.
    void deleteLostLevelProgress();
    bool hasSavedProgress(int episode, int level) override;
    void saveLevelsStats();
    void loadLevelsStats();
    // The finished level's result into its record (best points and player when beaten).
    void setCurrentLevelStats(const LevelStats& stats);

    // ---- QuestScriptHost ----
    QuestTrigger* findTrigger(int id) override;
    void addItemSlot(const std::string& itemPath, const std::string& panelPath) override;
    void playVideo(const std::string& movie) override;
    void changeQuestBack(float x, float y) override;
    void setPendingMovie(const std::string& movie) override { mScriptedMovie = movie; }
    void setBeforeGamefieldAppearDelay(float seconds) override;
    void setLevelFinishDelay(float seconds) override;
    void setLevelMusicPlaying(bool playing) override;
    bool isQuestBeginningEpisode() const override { return getQuestState() == kBeginningEpisode; }
    AE::ISceneNode* getBackScene() override { return mBackScene.get(); }
    void addConcealableNode(AE::ISceneNode* node) override;
    void setScoresCaptionPos(float x, float y) override;
    GameLuaState* getScripts() override;

    // ---- QuestProgressHolder ----
    void getQuestProgress(QuestPropertiesDef& progress) override;
    void setQuestProgress(const QuestPropertiesDef& progress) override;
    void resetQuestProgress() override;

    int getQuestState() const { return mQuestState.load(std::memory_order_acquire); }
    QuestProperties* getProperties() const { return mProperties.get(); }
    QuestGamefieldExtension* getExtension() const { return mExtension.get(); }
    QuestAction* getAction() const { return mAction.get(); }
    ShadowEffect* getShade() const { return mShade.get(); }
    QuestBook* getBook() const { return mBook.get(); }
    bool isShadeRunning() const;
    bool isLevelFinishRequested() const { return mLevelFinishRequest; }
    bool isStatsShown() const { return mStatsShown; }
    bool isCampaignCompleted() const { return mCampaignCompleted; }
    // A loaded level waits for the main thread's next update to start.
    bool isLevelStartPending() const { return mLevelStartPending.load(std::memory_order_acquire); }
    float getGamefieldAppearDelay() const { return mGamefieldAppearDelay; }
    // The notice of a refused level; null until one was refused.
    MessageWnd* getNotice() const { return mNotice.get(); }

    std::atomic<int> mCurrentEpisode{0};
    std::atomic<int> mCurrentLevel{0};
    bool mContinueSavedGame = false;

private:
    // The scripts, told the current level first: their stop lines name it, and a script stopped in
    // one level runs again in the next. Main thread.
    GameLuaState* levelScripts();
    class ProgressRecord;
    class ProgressChecker;
    friend class ProgressRecord;

    void setQuestState(int state) { mQuestState.store(state, std::memory_order_release); }
    // Jobs.
    void openBook();
    void loadLevelAsync(int mode);
    void nextLevelJob(bool resetBackScene);
    void runJob(void (QuestGameModeState::*job)());
    void runLevelJob(int mode);

    void loadGamefieldResources();
    void unloadGamefield();
    void prepareLevel(bool resetBackScene);
    // The finished level's displays in the background go back as it found them.
    void restoreLevelDisplays();
    void loadBackScene();
    void startLevel(bool reveal);
    // Back to the book with the notice, instead of starting the refused level.
    void refuseLoadedLevel();
    void startField();
    void onLevelFinished();
    // A lost level's banners have been shown: back to the book at that level, nothing recorded.
    void onLevelLost();
    // The shade covers and the book opens when it has (the game menu's "BACK_TO_BOOK" without the
    // save).
    void leaveForBook();
    void enterActionState();
    void finishLevel();
    void completeLevel();
    void startEpisodeMovie();
    void endBeginningEpisode();
    void handleRequests();
    // A run of the shade from `from` (x < 0: the centre) to the centre.
    void runShade(bool covering, float fromX, float fromY, float scale, float seconds);
    bool playMovie(const std::string& name);
    bool isMoviePlaying() const;
    void drawGamefieldState();
    void drawActionState();
    QuestLevel* currentLevel() const;
    QuestEpisode* currentEpisode() const;
    void registerProgressHolder(QuestProgressHolder* holder);

    std::unique_ptr<QuestProperties> mProperties;
    std::unique_ptr<QuestAction> mAction;
    std::unique_ptr<QuestBook> mBook;
    std::unique_ptr<AE::ISceneNode> mBackScene;
    std::unique_ptr<ScenenodeSaveData> mBackSceneInitialState;
    std::unique_ptr<ScenenodeSaveData> mBackSceneStateOnActionStateStart;
    std::mutex mBackSceneMutex;
    std::atomic<int> mBackSceneState{4};
    std::unique_ptr<QuestGamefieldExtension> mExtension;
    std::unique_ptr<ShadowEffect> mShade;
    std::atomic<int> mQuestState{kInactive};
    bool mBackSceneChanged = false;
    float mBeginEpisodeTime = 0.0f;
    float mGamefieldAppearDelay = 0.0f;
    bool mLevelMusicPlaying = false;
    bool mLevelFinishRequest = false;
    bool mBackToBookRequest = false;
    bool mCompleteScriptPending = false;
    std::string mScriptedMovie;
    float mWaitMovieTime = 0.0f;
    bool mStatsShown = false;
    std::mutex mBookMutex;
    std::atomic<bool> mBookLoaded{false};
    std::mutex mGamefieldMutex;
    std::atomic<bool> mGamefieldLoaded{false};
    std::atomic<bool> mLoadingShown{false};
    std::string mVideoName;
    bool mVideoRequest = false;
    bool mVideoPlaying = false;
    float mFieldAppearance = 0.0f;
    bool mCampaignCompleted = false;
    std::atomic<bool> mLevelStartPending{false};
    std::atomic<bool> mLevelRefused{false}; // set by the level job with mLevelStartPending
    std::unique_ptr<MessageWnd> mNotice;
    // The book's resources are loaded; the main thread shows it.
    std::atomic<bool> mBookShowPending{false};
    // A level job is queued or running.
    std::atomic<bool> mLevelLoading{false};
    bool mRevealOnStart = false;
    // The game menu was up at the last update: the click that closes it does not reach the action
    // part's background too.
    bool mMenuWasUp = false;
};
