#pragma once
// The game mode's wrapper around one GameField: it owns the field, loads a level under its mutex
// and activates it, advances the field every frame and carries the values the field reads of
// its mode. For now it holds only what the field needs; the in-game interface comes later.
//
// The field's names for the members it reads:
//   field-appearance value and field alpha: mGamefieldAlpha (0..1; the field leaves its first
//     appearance phase once it is within 0.001 of 1);
//   animation-speed value: mCurrentSpeed (bonus groups advance by the frame time divided by it);
//   forced-completion flag: mLevelFailed (a lost level counts as completed), with
//     mLevelFailReason (0 level failed, 1 no more moves, 2 time up) saying which failure scene plays;
//   play flags: mPlaying (no window covers the level), mPaused (a window opened; read by the modes);
//   elements-active flag: mCanHideGamefield (the field sets it when it activates the elements);
//   level-timer-running flag: mLevelTimerRunning (mElapsedLevelTime grows only while it is set);
//   hint scene name: mHintSceneName (written by the level loader);
//   scores panel: mScoresPanel (takes the level's star thresholds), may be null.
// Thread: main thread; loadLevel may run on a mode's job thread, holding mMutex.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class GameField;
class GamefieldScoresPanel;
class TaskManager;

class BasicGameFieldExtension
{
public:
    BasicGameFieldExtension();
    virtual ~BasicGameFieldExtension();
    BasicGameFieldExtension(const BasicGameFieldExtension&) = delete;
    BasicGameFieldExtension& operator=(const BasicGameFieldExtension&) = delete;

    // Creates the field (its tasks go to `tasks`); a level named before is loaded now.
    void loadResources(TaskManager* tasks);
    void unloadResources();
    // Loads the level into the field under the mutex. False when the level cannot be played
    // (missing or malformed file, no "Field"); the mode then reports it and leaves the level.
    virtual bool loadLevel(const std::string& name);
    // Starts the loaded level.
    virtual void activate();
    // The field and its visuals advance by dt times the animation speed.
    void update(float dt);
    // Hides the mode's hint scene when it is shown (a swap started).
    void hideHint() {}
    // The level is over, won or lost: while the elements run, their progress passed 0.999 or an
    // element failed the level; before that, the field's own finished flag.
    bool isLevelGoalReached() const;
    // How long the mode's end sequence waits before it goes on (goal elements stretch it while
    // their comets fly). Modes without such a delay ignore it.
    virtual void setLevelEndDelay(float) {}

    GameField* mGameField = nullptr;
    bool mResourcesLoaded = false;
    float mGamefieldAlpha = 1.0f;
    float mCurrentSpeed = 0.0f;
    bool mLevelFailed = false;
    std::int32_t mLevelFailReason = 0;
    bool mPlaying = true;
    bool mPaused = false;
    bool mCanHideGamefield = false;
    bool mLevelTimerRunning = true;
    std::string mHintSceneName;
    std::string mLoadingLevel;
    GamefieldScoresPanel* mScoresPanel = nullptr;
    std::mutex mMutex;
};
