#pragma once
// The options window: the current profile's music and sound volumes (two bars that act while the
// player drags them), full screen and the custom cursor (two boxes that act on OK), and the way to
// the authors page. The main menu and the in-game interface each own one: they show it from a
// button, call update every frame while its widget is not in the "onHide" state, and delete it.
//
// The UI description "options_wnd_ui" (table "OptionsWindow") is a scene widget whose scene holds
// the nodes "/root/music_volume_progressbar" and "/root/sounds_volume_progress" (each with a marker
// "moving" that draws the bar's value) and the markers "fullscreen_check_effects" and
// "customcursor_check_effects"; its children are the bars "musicProgressBar" and
// "soundsProgressBar" and the check boxes "btn" inside "full_screen_checkbox" and
// "custom_cursor_checkbox". The full-screen box is checked for full screen; the cursor box is
// checked when the custom cursor is OFF. Commands: "btnOkPressed", "btnAuthorsPressed" (nothing
// of its own: a command of that name registered before, the main menu's, keeps the name), and
// "btnCloseAuthorsPressed" (shows the options again); the names are registered only while the
// description loads.
// Ownership: the UI manager owns the widget (the destructor removes it). Errors: a missing bar
// node is logged, and that bar keeps its place and draws nothing in the scene; a missing child
// or profile is skipped. Thread: main thread.
#include <cstdint>

namespace AE {
class ISceneNode;
class Marker;
}
namespace VX {
class UICheckBox;
class UIProgressBar;
class UIWidget;
}

class OptionsWindow
{
public:
    OptionsWindow();
    ~OptionsWindow();
    OptionsWindow(const OptionsWindow&) = delete;
    OptionsWindow& operator=(const OptionsWindow&) = delete;

    // Loads the controls from the settings (volumes clamped to 0..1) and shows the window.
    void show();
    // The bars' scenes follow the bars, the volumes follow the bars, a box just checked plays its
    // effect, and letting the sounds bar go plays a sample at the new volume.
    void update(float dt);
    // Applies full screen and cursor, saves the profile and hides the window.
    void btnOkPressed();

    VX::UIWidget* getWidget() const { return mWindow; }
    // The window's scene; null when the description has none.
    AE::ISceneNode* getScene() const;
    // The handle of the last volume sample played (0: none yet).
    std::int32_t getSampleHandle() const { return mSampleHandle; }

private:
    void btnAuthorsPressed() {}
    // Moves a bar onto its node's anchor on the screen.
    void placeBar(VX::UIProgressBar* bar, AE::ISceneNode* node);

    VX::UIWidget* mWindow = nullptr;
    VX::UIProgressBar* mSoundsBar = nullptr;
    AE::Marker* mSoundsMarker = nullptr;
    bool mSoundsBarHeld = false;
    VX::UIProgressBar* mMusicBar = nullptr;
    AE::Marker* mMusicMarker = nullptr;
    VX::UICheckBox* mFullscreenBox = nullptr;
    VX::UICheckBox* mCursorBox = nullptr;
    bool mLastFullscreen = false;
    bool mLastCursor = false;
    std::int32_t mSampleHandle = 0;
};
