#pragma once
// Turns one GameField into a playable level of a game mode: owns the field and the interface
// around it, loads and unloads levels under its own mutex (a level may load on a job thread while
// the main thread draws), advances the field every frame with the interface's pauses and speed
// applied, routes the player's clicks to the swap controller, decides when a level is over and
// saves and restores all of it with the mode's save game. Each mode derives its own extension.
//
// Calling order of a mode state: construct; set mBackScene; loadResources; per level loadLevel
// (on a job or directly), then activate on the main thread; every frame update, the render
// passes (render, renderOverlay, renderDebugInfo, renderInterface) and handleInput; a saved game
// is restored with load after loadLevel and before the first update; on leaving unloadLevel,
// unloadResources, delete.
//
// The field sees it as its FieldHost and the game elements as their ElementHost (element_host.h):
// the members and calls named there are all they use of a mode.
//
// The interface around the field: the menu and hint buttons ("ingame_interface_ui", tables
// "MenuButton" and "HintButton"), the game menu ("game_menu_ui", "GameMenu"; its mode-specific
// button is the child "button_other"), the options window, the hint window and the level-end
// statistics window ("stats_wnd_puzzle_ui", "PuzzleStatsWindow"), all drawn by the render passes.
// They exist only when a UI manager does (a headless field has none); every use tests them. The
// nine commands of the buttons are registered only while loadResources loads the descriptions.
//
// Threads: loadLevel and unloadLevel may run on a mode's job thread and hold mMutex for their
// whole run; the draw passes take it by try-lock and skip the field while it is busy; everything
// else runs on the main thread and never overlaps a level load.
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/level_stats.h"

#include "core/vector2.h"
#include "render/render_system_base.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace AE {
class ISceneNode;
class Marker;
}
namespace VX {
class IFunction;
class RenderTarget;
class UIWidget;
}

class GameField;
class GamefieldScoresPanel;
class HintWindow;
class OptionsWindow;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;
class StatsWindow;
class TaskManager;
struct InputSnapshot;

class BasicGameFieldExtension : public ElementHost
{
public:
    BasicGameFieldExtension();
    // The field and the interface must have been released by unloadResources before.
    ~BasicGameFieldExtension() override;
    BasicGameFieldExtension(const BasicGameFieldExtension&) = delete;
    BasicGameFieldExtension& operator=(const BasicGameFieldExtension&) = delete;

    // Starts the loaded level on the main thread: the loaded grid becomes the working one and the
    // field and interface begin to appear.
    virtual void activate();
    // Reads a level into the field under the mutex; before loadResources only keeps the name.
    // False when the level cannot be played (missing or malformed file, no "Field").
    virtual bool loadLevel(const std::string& name);
    virtual void unloadLevel();
    // The current level again from its start.
    virtual void reloadLevel();
    virtual void updateMode(float) {}
    virtual void update(float dt);
    // Base, the end of a lost level in every mode: the failure scene of mLevelFailReason starts
    // 0.1 s after the failure and again whenever it has ended; a reason's banner (moves, time)
    // gives way to "level_failed_xml" kFailureReasonTime after the failure.
    virtual void updateLevelEnd(float dt);
    virtual void renderUnderField() {}
    virtual void render();
    virtual void renderOverlay();
    virtual void renderDebugInfo();
    virtual void renderInterface();
    virtual void renderOverField() {}
    // Creates the field (its tasks go to `tasks`) and the interface; a level named before is handed
    // to the field.
    virtual void loadResources(TaskManager* tasks);
    virtual void unloadResources();
    virtual void handleInput(const InputSnapshot& input);
    // With the level's elements active: their mean progress above 0.999 or a failure; otherwise
    // the field's finished flag. True for a lost level too.
    bool isLevelGoalReached() const override;
    virtual void beforeLeaveLevel() {}
    virtual void hideInterface();
    virtual void onLevelStart() {}
    virtual std::string getName() const { return "BasicGameFieldExtension"; }
    // The modes' end sequences wait this long before they hide the interface; the base has none.
    void setLevelEndDelay(float) override {}
    virtual int save(SaveGameOutputSerializer& out);
    // Needs the resources (field and panel) loaded: a save is restored onto a loaded level.
    virtual int load(SaveGameInputSerializer& in);

    // Once per level, as the field's board has come into view: the level's hint or the caption.
    void updateLevelStart();
    // Hides the mode's hint caption when it shows (a swap started), unless 3.75 s of it ran.
    void hideHint() override;
    void setStarTargets(int bronze, int silver, int gold) override;
    void countScoresFast() override;
    VX::Vector2<float> scoresTarget() const override;
    // Plays the hint caption from its start.
    virtual void playHintCaption();
    // The starting hint time from "gamefield_extension_config_xml".
    void readConfig();
    void stopLevelFailedAnims();
    // The failure scenes stopped at their start.
    void rewindLevelFailedAnims();
    // A player who saw only the reason did not take what followed as a loss.
    static constexpr float kFailureReasonTime = 1.5f;

    // ---- the in-game interface ----
    void registerLuaFunctions();
    void unregisterLuaFunctions();
    // The game menu's mode-specific button: its caption (a text key) and what it runs (owned;
    // null: nothing). The previous callback is deleted.
    void setOtherButton(const std::string& caption, VX::IFunction* callback);
    void showInterface();
    void hideInterfaceForcibly();
    // The level's end as the modes with a field of their own play it: the field hides (once its
    // resources are loaded), the hint button, the options window and the game menu hide; with
    // `stopPlaying` (the quest and unlimited modes) the level stops playing and the scores panel
    // hides too.
    void hideInterfaceAtLevelEnd(bool stopPlaying);
    // The larger of the game menu's and the hint window's opacity (0 without a game menu).
    float getMenusAlpha() const;
    // Opens the statistics window unless it shows already; the level's time goes into the
    // player's total game time. The modes call it once their end sequence has run.
    void showStatsWindow();
    void renderMenuButton();
    // After the game menu closed: the level's timer starts its start scene again.
    void resumeElements();
    // The level's own track, else the next of the four gameplay tracks in a random order that
    // repeats none before all have played and never the last one twice in a row.
    void playGameplayMusic();
    // The background's far layer slows to a stop as the field comes into view; the non-freeze
    // nodes and the near layer keep full speed. The mode state calls it every frame.
    void updateFieldAppearance(float dt);
    // The mode state keeps this equal to mGamefieldAlpha while the level is not over.
    float mFieldAppearance = 0.0f;
    // Seconds the field has been fully in view.
    float mFieldShownTime = 0.0f;
    // The background's marker "non_freeze_nodes", found by findNonFreezeNodes.
    AE::Marker* mNonFreezeNodes = nullptr;
    void findNonFreezeNodes();
    // The background's far layer (depth 1 and beyond) behind the field, greyed as the field comes
    // into view: live while the field is out of view, else the cached blurred picture, refreshed
    // during the field's first 0.1 s fully in view, with the non-freeze nodes live on top. The
    // mode state calls it first in its render, with mFieldAppearance set.
    void renderGrayscaleField();
    // Redraws the cached blurred far layer (without the non-freeze nodes), blurred by the field's
    // appearance.
    void renderBlurredField();
    // After a render-device reset (the mode states' onDeviceReset, main thread): what the device
    // lost is drawn again, the cached blurred background (with a background) and the fire lines'
    // flame, which behind a blurred window the lines do not draw again themselves. Nothing before
    // the resources are loaded.
    void redrawAfterDeviceReset();
    // The cached blurred far layer: an empty target from loadResources, its surface made by the
    // first renderBlurredField. Released through the state manager's queue (render thread).
    VX::RenderTarget* mBlurTarget = nullptr;
    bool mBlurTargetReady = false;
    // The greyed cached far layer as it lands on the frame's clear, kept at the main target's size
    // once its inputs held for two frames and copied in its place while they hold (drawing it
    // scaled through the grey shader is one of the frame's dearest passes). Owned like the
    // blurred target; its content goes with a device reset.
    struct FieldPictureKey
    {
        std::uint64_t blurVersion = 0;
        float grey = -1.0f;
        VX::RenderView view;
        bool operator==(const FieldPictureKey& o) const
        {
            return blurVersion == o.blurVersion && grey == o.grey && view.x == o.view.x && view.y == o.view.y &&
                   view.scaleX == o.view.scaleX && view.scaleY == o.view.scaleY && view.angle == o.view.angle;
        }
    };
    VX::RenderTarget* mFieldPicture = nullptr;
    bool mFieldPictureReady = false;
    bool mFieldPictureKept = false;
    FieldPictureKey mFieldPictureKey;
    FieldPictureKey mLastFieldKey;
    std::uint64_t mBlurVersion = 0;
    void drawBlurredField(float grey);
    // The nine commands of the buttons and the game menu.
    void btnMenuPressed();
    void btnHintPressed();
    void btnCloseHintPressed();
    void resumeBtnPressed();
    // The Escape key: the game menu opens as the menu button opens it, or closes as its resume
    // does. Nothing while the menu button is hidden (the level's end) or another window (help,
    // options, result) is up.
    void escapePressed();
    void restartBtnPressed();
    void optionsBtnPressed();
    void mainMenuBtnPressed();
    void otherBtnPressed();
    // Hides the field to look at the background, once it is fully shown and the level runs.
    void btnPreviewPressed();

    bool mGamefieldHidden = false;
    bool mRestoreMusic = false;
    bool mWasPlaying = true;
    bool mInterfaceHidden = false;
    float mTargetSpeed = 0.0f;
    float mSlowdownCoef = 0.0f;
    float mSlowdownPerSec = 0.0f;
    float mGameStopDelay = 0.0f;
    VX::Vector2<float> mLastCursor;
    std::string mLoadingLevel;
    VX::UIWidget* mMenuButtonWidget = nullptr;
    GamefieldScoresPanel* mScoresPanel = nullptr;
    VX::UIWidget* mGameMenuWidget = nullptr;
    std::unique_ptr<OptionsWindow> mOptionsWnd;
    VX::UIWidget* mHintButtonWidget = nullptr;
    std::unique_ptr<HintWindow> mHintWindow;
    bool mLevelStartHandled = false;
    bool mShowLevelHint = false;
    std::unique_ptr<AE::ISceneNode> mHintCaptionScene;
    // Run by the restart command (by default reloadLevel) and by the game menu's other button.
    std::unique_ptr<VX::IFunction> mRestartCallback;
    std::unique_ptr<VX::IFunction> mOtherButtonCallback;
    std::vector<std::string> mMusicPlaylist;
    std::int32_t mMusicHandle = 0;
    std::string mLastTrack;
    LevelStats mLevelStats;
    // Filled by the mode (setLevelStats, its close callback) and shown by it at the level's end.
    std::unique_ptr<StatsWindow> mStatsWindow;
    std::unique_ptr<AE::ISceneNode> mContinueHintScene;
    std::unique_ptr<AE::ISceneNode> mLevelFailedAnim[3];
    float mLevelFailedTimer = 0.0f;
    // Seconds since the level was lost.
    float mLevelFailedTime = 0.0f;
    float mHintShowDelay = 20.0f;
    float mHintShowTime = 0.0f;
    // Set once a run when the hint caption has played (the application's flag).
    static inline bool sHintCaptionShown = false;
    std::mutex mMutex;

    // A hidden widget keeps its place at transparency 0, but a button's caption has no hiding
    // state of its own and would still draw: a widget that has faded out is not drawn at all.
    static bool hasFadedOut(const VX::UIWidget* widget);

protected:
    // Play stops while a menu or help window covers the level (only with the resources loaded).
    void setPlaying(bool playing);

    // True when the field may be drawn this frame (the mutex was free); unlock with drawDone.
    bool tryLockField();
    void fieldDrawn();

private:
    void releaseBlurTarget();
    void releaseTarget(VX::RenderTarget*& target, bool& ready);
    void setNonFreezeNodesEnabled(bool enabled);
};
