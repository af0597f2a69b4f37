#pragma once
// The puzzle mode's level-selection menu: a horizontal scroll area with one level panel per stage
// (each stage's own UI script), the stage bar under it, and the five button commands.
//
// The commands are registered only while the menu's UI scripts are built; the widgets keep their
// own copies, so no command name outlives the construction. refresh shows the state's progress:
// locked and selected stages, complete levels and their gold marks, stars, open levels and the
// eighth level's button. update fades in the hint under the level button the pointer rests on.
//
// Ownership: the menu owns its two root windows (removed from the UI manager when it goes) and
// the stage panels under them; the background scene belongs to the state.
// Threads: built and destroyed on the state's load and unload job; everything else on the main
// thread.
#include "core/vector2.h"

#include <string>
#include <vector>

namespace AE {
class ISceneNode;
}

namespace VX {
class UIScrollArea;
class UIWidget;
}

class PuzzleGameModeState;

class PuzzleLevelSelectionMenu
{
public:
    // Builds the windows and one panel per configured stage; a stage without its UI script is a
    // fatal UI error.
    explicit PuzzleLevelSelectionMenu(PuzzleGameModeState& owner);
    ~PuzzleLevelSelectionMenu();
    PuzzleLevelSelectionMenu(const PuzzleLevelSelectionMenu&) = delete;
    PuzzleLevelSelectionMenu& operator=(const PuzzleLevelSelectionMenu&) = delete;

    // Back from a level: both windows at once, the music fading in, the theme, the progress.
    void show();
    // Both windows at once: shown or hidden.
    void showWindows();
    void hideWindows();
    // The hover hints under the mouse.
    void update(float dt);
    // The hint of the level button under `cursor` (virtual screen) fades in, the others out.
    void updateHints(const VX::Vector2<float>& cursor, float dt);
    void refresh();
    // Draws the background scene, then the panels and the stage bar.
    void render();
    void scrollToStage(int stage);

    // The commands.
    void btnPlayLevelPressed(int levelNumber);
    void btnPrevStagePresed();
    void btnNextStagePresed();
    void btnExitPresed();
    void btnStagePressed(int stage);

    void setBackgroundScene(AE::ISceneNode* scene) { mBackgroundScene = scene; }
    AE::ISceneNode* getBackgroundScene() const { return mBackgroundScene; }
    VX::UIWidget* getStagesWindow() const { return mStagesWindow; }
    VX::UIWidget* getScrollAreaWindow() const { return mScrollAreaWindow; }
    VX::UIScrollArea* getScrollArea() const { return mScrollArea; }
    // The level panel of a stage under the scroll area's controller, or null.
    VX::UIWidget* getStagePanel(int stage) const;
    const std::vector<AE::ISceneNode*>& getStagePanelScenes() const { return mStagePanelScenes; }

private:
    void registerCommands();
    void unregisterCommands();
    void buildStagePanels();
    void setUpScrollArea();
    // Moves to `stage` with the scroll sound.
    void moveToStage(int stage);
    void refreshStage(int stage);
    void refreshStageButton(int stage, AE::ISceneNode* button);
    void refreshPanel(int stage);
    void updateHint(VX::UIWidget* button, int position, int stage, const VX::Vector2<float>& cursor, float dt);

    PuzzleGameModeState& mOwner;
    VX::UIWidget* mStagesWindow = nullptr;
    VX::UIWidget* mScrollAreaWindow = nullptr;
    VX::UIScrollArea* mScrollArea = nullptr;
    VX::UIWidget* mController = nullptr;
    AE::ISceneNode* mBackgroundScene = nullptr;
    std::vector<AE::ISceneNode*> mStagePanelScenes;
};
