/*
 * Connects a settings panel to the current profile. Opening copies the stored values into the
 * controls; each update then copies the bars back into the settings and compares the boxes and the
 * sounds bar with the previous frame to catch checks and releases. The boxes take effect, and
 * everything is saved, only on OK. Since update writes whatever the bars hold, show has to fill
 * them first.
 */
#include "game/windows/options_window.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "application/main_window.h"
#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "core/log_system.h"
#include "game/profiles_system/game_properties.h"
#include "game/states/game_state.h"
#include "game/states/state_host.h"
#include "game/states/window_blur.h"
#include "game/window_scene.h"
#include "sound_system/sound_manager.h"
#include "ui/ui_check_box.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_widget.h"

#include <algorithm>

namespace {

constexpr const char* kSampleSound = "right_pair_sound";
// The constructor binds these by index, so their order must match its three addBinder calls.
constexpr const char* kCommands[] = {"btnOkPressed", "btnAuthorsPressed", "btnCloseAuthorsPressed"};
// The shines a box flashes when the player checks it, by the box.
constexpr const char* kFullscreenEffect = "fullscreen_check_effects";
constexpr const char* kCursorEffect = "customcursor_check_effects";

// A null scene is logged like a missing node; callers go on with null and leave that bar out.
AE::ISceneNode* findBarNode(AE::ISceneNode* scene, const char* path)
{
    AE::ISceneNode* node = scene ? scene->findByPath(path) : nullptr;
    if (!node)
        VX::logMessage("ERROR: OptionsWindow can't find node '%s'", path);
    return node;
}

// The holder is found by name and the real check box is its child "btn"; null if either is absent
// or of another type.
VX::UICheckBox* findBox(VX::UIWidget* window, const char* holder)
{
    VX::UIWidget* box = window->findChild(holder);
    return box ? dynamic_cast<VX::UICheckBox*>(box->findChild("btn")) : nullptr;
}

// The marker's nodes show the bar's value as a point of its timeline.
void followBar(AE::Marker* marker, const VX::UIProgressBar* bar)
{
    if (!marker || !bar)
        return;
    // A bar value of 0.25 on a 2 s marker puts its nodes at 0.5 s. The time is set outright, so
    // the picture follows the bar in both directions.
    const float time = marker->getDuration() * bar->mValue;
    for (const AE::Marker::Entry& entry : marker->getEntries())
        entry.node->setTime(time, entry.recursive);
}

ProfileSettings* currentSettings()
{
    auto* properties = GameProperties::getSingletonPtr();
    return properties ? &properties->getSettings() : nullptr;
}

} // namespace

OptionsWindow::OptionsWindow()
{
    // Binders come before loadUI, which resolves the command names while it creates the buttons.
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    commands->addBinder(kCommands[0], new VX::LexBinder<OptionsWindow>(this, &OptionsWindow::btnOkPressed));
    commands->addBinder(kCommands[1], new VX::LexBinder<OptionsWindow>(this, &OptionsWindow::btnAuthorsPressed));
    commands->addBinder(kCommands[2], new VX::LexBinder<OptionsWindow>(this, &OptionsWindow::show));

    mWindow = VX::UIManager::getSingleton()->loadUI("options_wnd_ui", "OptionsWindow", nullptr, "default");
    // These pointers, and the markers below, point into the loaded window and are not owned; they
    // serve only while mWindow exists.
    mMusicBar = dynamic_cast<VX::UIProgressBar*>(mWindow->findChild("musicProgressBar"));
    mSoundsBar = dynamic_cast<VX::UIProgressBar*>(mWindow->findChild("soundsProgressBar"));

    AE::ISceneNode* scene = getScene();
    AE::ISceneNode* soundsNode = findBarNode(scene, "/root/sounds_volume_progress");
    AE::ISceneNode* musicNode = findBarNode(scene, "/root/music_volume_progressbar");
    mSoundsMarker = soundsNode ? soundsNode->getMarker("moving") : nullptr;
    mMusicMarker = musicNode ? musicNode->getMarker("moving") : nullptr;
    // Position first, then a zero-time update to refresh the world matrices without advancing the
    // animation; placeBar reads those matrices right after.
    if (scene) {
        // Transforms as the widget will draw them, so the anchors are screen points.
        scene->setPosition(mWindow->getAbsolutePosition());
        scene->update(0.0f);
    }
    placeBar(mMusicBar, musicNode);
    placeBar(mSoundsBar, soundsNode);

    mLastFullscreen = false;
    mLastCursor = false;
    mFullscreenBox = findBox(mWindow, "full_screen_checkbox");
    mCursorBox = findBox(mWindow, "custom_cursor_checkbox");

    if (auto* blur = WindowBlur::getSingletonPtr())
        blur->pushWidget(mWindow);

    // Removal goes by the owner the registry reports, not by this, so a binder another object put
    // under one of these names is removed as well.
    mSoundsBarHeld = false;
    // The widgets hold bound copies. A name someone else registered first (the main menu's
    // authors command) goes too: the Part's registry holds one binder per name.
    for (const char* name : kCommands)
        if (VX::ILexBinder* binder = commands->findBinder(name))
            commands->removeBinder(name, binder->getOwner());
    mWindow->hideForcibly();
}

OptionsWindow::~OptionsWindow()
{
    // Both managers are looked up through the nullable accessor, so destruction also works once
    // either is gone.
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->releaseSoundByName(kSampleSound);
    if (auto* ui = VX::UIManager::getSingletonPtr())
        ui->removeWidget(mWindow);
}

AE::ISceneNode* OptionsWindow::getScene() const
{
    return getWidgetScene(mWindow);
}

// Runs once, from the constructor. A missing bar or node leaves the bar where the description put
// it.
void OptionsWindow::placeBar(VX::UIProgressBar* bar, AE::ISceneNode* node)
{
    if (!bar || !node)
        return;
    const VX::Vector2<float> anchor = node->getWorldMatrix().transformPoint(node->getPivot());
    const VX::Vector2<float> parent = bar->getParent() ? bar->getParent()->getAbsolutePosition() : VX::Vector2<float>();
    // The widget's position is relative to its parent, the anchor is on the screen: anchor (500,
    // 300) under a parent at (200, 100) gives (300, 200).
    bar->mPosition = anchor - parent;
}

void OptionsWindow::show()
{
    const ProfileSettings* settings = currentSettings();
    // Full screen is read from the live global, the cursor from the profile. The cursor box is
    // inverted: a stored 0 shows as checked.
    if (mFullscreenBox)
        mFullscreenBox->mChecked = gFullscreen;
    if (mCursorBox && settings)
        mCursorBox->mChecked = settings->mData.mCustomCursor == 0;
    // Remembering the loaded states keeps the first update from taking an already checked box for
    // a fresh check and flashing its shine.
    mLastFullscreen = mFullscreenBox && mFullscreenBox->mChecked;
    mLastCursor = mCursorBox && mCursorBox->mChecked;

    // Clamped because the value also scales the marker's time: a stored 1.3 becomes 1.0 and stays
    // within the timeline. Without a profile the bars keep their values.
    if (settings) {
        if (mMusicBar)
            mMusicBar->setValueImmediately(std::clamp(settings->mData.mMusicVolume, 0.0f, 1.0f));
        if (mSoundsBar)
            mSoundsBar->setValueImmediately(std::clamp(settings->mData.mSoundVolume, 0.0f, 1.0f));
    }
    mSoundsBarHeld = false;
    if (AE::ISceneNode* scene = getScene()) {
        // Must come before jumpToEnd below: playing the whole scene afterwards would start the
        // shines again.
        scene->play(true);
        // Played from its start (a window built at this opening, or one OK rewound), the scene would
        // run the shines' own timelines too: a bright column through the panel as it comes in. They
        // rest at their end until a box is checked.
        for (const char* effect : {kFullscreenEffect, kCursorEffect})
            if (AE::Marker* marker = findSceneMarker(scene, effect))
                marker->jumpToEnd();
    }
    mWindow->show();
}

void OptionsWindow::update(float dt)
{
    (void)dt;
    followBar(mMusicMarker, mMusicBar);
    followBar(mSoundsMarker, mSoundsBar);

    // Volumes reach the settings in memory on every update, but are written out only by OK.
    if (ProfileSettings* settings = currentSettings()) {
        if (mMusicBar)
            settings->mData.mMusicVolume = mMusicBar->mValue;
        if (mSoundsBar)
            settings->mData.mSoundVolume = mSoundsBar->mValue;
    }

    const bool fullscreen = mFullscreenBox && mFullscreenBox->mChecked;
    const bool cursor = mCursorBox && mCursorBox->mChecked;
    // Only the change from unchecked to checked plays the shine; unchecking or staying checked
    // does nothing.
    if (fullscreen && !mLastFullscreen)
        if (AE::Marker* marker = findSceneMarker(getScene(), kFullscreenEffect))
            marker->play(true);
    if (cursor && !mLastCursor)
        if (AE::Marker* marker = findSceneMarker(getScene(), kCursorEffect))
            marker->play(true);
    mLastFullscreen = fullscreen;
    mLastCursor = cursor;

    // The sample plays once, on the frame the drag ends. The new volume has already been stored
    // above by then.
    const bool held = mSoundsBar && mSoundsBar->mDragging;
    if (mSoundsBarHeld && !held)
        if (auto* sounds = VX::SoundManager::getSingletonPtr())
            mSampleHandle = sounds->playSound(kSampleSound);
    mSoundsBarHeld = held;
}

void OptionsWindow::btnOkPressed()
{
    // The global is updated before the profile copies it. With no box the global keeps its value
    // and is still saved.
    if (mFullscreenBox)
        gFullscreen = mFullscreenBox->mChecked;
    if (auto* properties = GameProperties::getSingletonPtr()) {
        ProfileSettings& settings = properties->getSettings();
        // Inverse of the mapping in show: checked stores 0, unchecked stores 1.
        if (mCursorBox)
            settings.mData.mCustomCursor = mCursorBox->mChecked ? 0 : 1;
        settings.mData.mFullscreen = gFullscreen ? 1 : 0;
        properties->saveProfileList();
        properties->saveProfileData();
    }
    auto* states = StateHost::getSingletonPtr();
    if (states && states->getCurrentState())
        states->getCurrentState()->onApplicationQuit();
    // Rewinds the scene, so the next show plays it from the start.
    if (AE::ISceneNode* scene = getScene())
        scene->stop(true);
    mWindow->hide();
}
