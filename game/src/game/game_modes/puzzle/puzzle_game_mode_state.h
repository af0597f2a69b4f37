#pragma once
// The puzzle mode: stages of eight levels chosen in the level-selection menu, each level played
// on a game field, and back to the menu. The stages, their progress and the levels' best results
// (PuzzleProperties) live as long as the state; the menu, the shade and the background scene exist
// from load to unload.
//
// Modes: 0 the menu, 2 a level loading on a job thread, 1 the level. A level chosen in the menu
// starts a covering run of the shade; when it has covered the screen the level loads on a job,
// and the level starts under an uncovering run. A level the field refuses to load (broken, or won
// before its first move) never starts: the menu comes back under the uncovering run with the
// notice "level_refused", and nothing is recorded.
//
// A won level records its result 5 s into its end sequence, once per run: the level's statistics
// and best result, the progression and the best-result file. A lost level shows the banner of its
// reason for 1.5 s, then "level failed", and returns to the menu 3 s after the failure.
//
// The state is the holder of the current profile's puzzle progress record while it exists.
// Threads: load and unload on the state-switch job under the state's mutex; the level file on a
// job of its own while the main thread updates and draws mode 2; everything else on the main
// thread.
#include "game/game_elements/core/level_stats.h"
#include "game/profile_info/puzzle_profile_info.h"
#include "game/states/game_state.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace AE {
class ISceneNode;
}
class MessageWnd;

class PuzzleGamefieldExtension;
class PuzzleLevelSelectionMenu;
class PuzzleProperties;
class ShadowEffect;

class PuzzleGameModeState : public IGameState, public PuzzleProgressHolder
{
public:
    enum Mode
    {
        kMenu = 0,
        kLevel = 1,
        kLoading = 2,
    };

    // Reads the stages from "puzzle_config_xml".
    PuzzleGameModeState();
    ~PuzzleGameModeState() override;

    void load() override;
    void unload() override;
    void update(float dt) override;
    void render() override;
    std::string getName() const override { return "PuzzleGameModeState"; }
    // The level takes the player's input only while it runs.
    void handleInput(const InputSnapshot& input) override;
    // The chosen level (or, 5 s into a won level's end, the completed one) from its start; the
    // shade, the mode and the background stay. The game menu's restart runs it.
    void restartLevel() override;
    void onDeviceReset() override;
    // Opens the game menu over a level in play; not over the menu, a level's end, a lost level,
    // the shade, or a game menu already showing.
    void pauseOnDeactivate() override;

    // The level's buttons and panel go, the elements stop and the shade closes toward the menu.
    void backToLevelSelectMenu();
    // Records a won level's result once: statistics, best result, progression, files.
    void onLevelFinished();
    // The result's stars from the scores panel's thresholds, then the level's record.
    void setCurrentLevelStats(LevelStats& result);
    // The stars `points` earn against the scores panel's three thresholds.
    int starsFor(std::int32_t points) const;

    // The level-file job: the chosen level's resource name, then the level.
    void loadLevelFile();
    // The best results of all profiles, "puzzle_levels_stats.bin".
    void saveLevelsStats();
    void loadLevelsStats();
    // "level_puzzle_<stage>_<level>_xml" with 1-based numbers.
    static std::string levelResourceName(int stage, int level);

    // The profile record's copy of the progress.
    void getPuzzleProgress(std::vector<PuzzleStageDef>& stages) override;
    void setPuzzleProgress(const std::vector<PuzzleStageDef>& stages) override;
    void resetPuzzleProgress() override;

    int getMode() const { return mMode.load(std::memory_order_acquire); }
    PuzzleProperties& getProperties() { return *mProperties; }
    PuzzleLevelSelectionMenu* getMenu() const { return mLevelSelectionMenu.get(); }
    PuzzleGamefieldExtension* getExtension() const { return mExtension.get(); }
    ShadowEffect* getShade() const { return mShade.get(); }
    // The notice of a refused level; null until one was refused.
    MessageWnd* getNotice() const { return mNotice.get(); }
    AE::ISceneNode* getBackScene() const { return mBackScene; }
    // The shade is covering or uncovering the screen.
    bool isShadeRunning() const;
    // A covering run from its start; the level or the menu follows when it has covered.
    void startClosingShade();

    int mCurrentStage = 0;
    int mCurrentLevel = 0;
    int mCompletedStage = -1;
    int mCompletedLevel = -1;
    bool mLevelCompletedNoted = false;
    bool mLevelResultRecorded = false;
    float mFailedLevelTimer = 0.0f;

private:
    void updateShade(float dt);
    // The main thread's part of a level start, once the job has loaded it.
    void startLoadedLevel();
    // Instead of the start when the job's load failed: back to the menu with the notice.
    void refuseLoadedLevel();
    // Activation and the level's interface, hint flag and result flag (a start and a restart).
    void startLevel(int stage, int level);
    void updateLevel(float dt);
    // The three failure scenes stopped at their start.
    void rewindFailureScenes();
    void renderLevel();
    void loadBackScene();
    void registerProgressHolder(PuzzleProgressHolder* holder);

    std::unique_ptr<PuzzleProperties> mProperties;
    std::unique_ptr<PuzzleGamefieldExtension> mExtension;
    std::unique_ptr<PuzzleLevelSelectionMenu> mLevelSelectionMenu;
    std::unique_ptr<ShadowEffect> mShade;
    std::unique_ptr<MessageWnd> mNotice;
    AE::ISceneNode* mBackScene = nullptr;
    std::atomic<int> mMode{kMenu};
    std::atomic<bool> mLevelStartPending{false};
    std::atomic<bool> mLevelRefused{false}; // set by the job with mLevelStartPending
};
