#pragma once
// The in-game help. The small window opens by itself when a level starts and shows the level's own
// hint scene; while it is open the level's elements do not start (the working grid's
// mElementsDisabled stays set until its "hide" marker has played). The main window, opened by the
// hint button, has four pages: the level's hint again, fire, combos and bonuses, with page buttons,
// scrolling and a frame ("ramka") over the current page's button; pages the profile has not
// unlocked are disabled, and the scene's text "locked_note" says what opens each of them.
//
// Descriptions: "hint_window_ui" (table "HintWindow": a scene widget with the node "ramka"; scene
// widgets "dummy1".."dummy4" for the pages; scene widgets "btnHint1", "btnHint2", "btnHint4",
// "btnHint5" each with a button "btn" and a scene node "regular") and "help_wnd_small_ui" (table
// "HelpWndSmall": a scene widget whose scene has "/root_group/help_scene_attach_node" and the
// markers "show" and "hide"). Commands "hintBtnPressed:<page>", "scrollLeftPressed",
// "scrollRightPressed" and "closeSmallHelpWndBtnPressed" are registered only while they load; the
// main window's close button raises the extension's "btnCloseHintPressed", which calls close().
//
// Ownership: the UI manager owns both widgets (the destructor removes them); the page widgets own
// the help scenes and the level's hint scene (the window owns a hint scene no page took), the small
// window's scene owns its copy of the hint. The owner outlives the window.
// Errors: missing widgets, children, scenes, nodes or markers are skipped by each step. Thread:
// main thread.
#include <memory>
#include <string>

namespace AE {
class ISceneNode;
}
namespace VX {
class UIWidget;
}
class BasicGameFieldExtension;

class HintWindow
{
public:
    explicit HintWindow(BasicGameFieldExtension* owner);
    ~HintWindow();
    HintWindow(const HintWindow&) = delete;
    HintWindow& operator=(const HintWindow&) = delete;

    // Opens the main window at page 1 with the pages the profile has unlocked.
    void show();
    // Shows the small window at once and plays its "show" marker.
    void showLevelHint();
    // The level's hint scene for page 1 and, as a second copy, for the small window; an empty
    // name leaves both empty.
    void setLevelHintScene(const std::string& name);
    // dt: the interface time. Ends the small window once its "hide" marker has played.
    void update(float dt);
    // The larger opacity of the two windows (0 for a missing one).
    float getAlpha() const;
    // The extension's close of the main window: hides it and the small window, stops the hint.
    void close();

    void hintBtnPressed(int page);
    void scrollLeftPressed();
    void scrollRightPressed();
    void closeSmallHelpWndBtnPressed();

    bool isOpen() const { return mOpen; }
    int getPage() const { return mPage; }
    bool isSmallWindowClosing() const { return mSmallWindowClosing; }
    VX::UIWidget* getMainWindow() const { return mMainWindow; }
    VX::UIWidget* getSmallWindow() const { return mSmallWindow; }
    AE::ISceneNode* getLevelHintScene() const { return mLevelHintScene; }

    // The current page's text area (its node "regular_font_fnt"), for debug drawing.
    struct DebugRect
    {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    const DebugRect& getDebugRect() const { return mDebugRect; }

private:
    // The note under the pages: a sentence per locked tab, from "HINT_LOCKED_COMBO" and
    // "HINT_LOCKED_BONUS"; disabled when nothing is locked.
    void showLockedNote();
    // Hands a loaded help scene to a page widget; the page owns it from then on.
    void attachPage(const char* page, AE::ISceneNode* scene);

    VX::UIWidget* mMainWindow = nullptr;
    AE::ISceneNode* mLevelHintScene = nullptr;
    // Set while no page widget took the level's hint scene.
    std::unique_ptr<AE::ISceneNode> mUnattachedHint;
    std::string mLevelHintSceneName;
    AE::ISceneNode* mComboHelp = nullptr;
    AE::ISceneNode* mBonusHelp = nullptr;
    AE::ISceneNode* mFireHelp = nullptr;
    bool mOpen = false;
    int mPage = 1;
    VX::UIWidget* mSmallWindow = nullptr;
    bool mSmallWindowClosing = false;
    BasicGameFieldExtension* mOwner;
    DebugRect mDebugRect;
};
