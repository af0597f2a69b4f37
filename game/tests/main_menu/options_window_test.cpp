// The options window on the shipped content, without a window: the controls show the profile's
// settings, the bars change the volumes while they move, the boxes act on OK, and OK saves.
#include "game/windows/options_window.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "application/main_window.h"
#include "core_capture.h"
#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "game/profiles_system/game_properties.h"
#include "sound_system/sound_manager.h"
#include "support/scoped_user_folder.h"
#include "support/shipped_game.h"
#include "support/ui_clicks.h"
#include "test_game.h"
#include "ui/ui_button.h"
#include "ui/ui_check_box.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_widget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Target of a bound command: count() is bound under a command name, so calls tells how often that
// command ran.
struct Counter
{
    int calls = 0;
    void count() { ++calls; }
};

// Every test starts with a loaded profile but no window, which appears only with open(). mFolder
// is built with the fixture, before SetUp loads the profile, and outlives TearDown.
class OptionsWindowTest : public game_test::ShippedGameTest, protected game_test::UiClicks
{
protected:
    void SetUp() override
    {
        ShippedGameTest::SetUp();
        // A skip inside the base's SetUp only leaves that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        // The tests and the OK button change this global, so its value is kept here and put back
        // in TearDown.
        mSavedFullscreen = gFullscreen;
        reload();
    }
    void TearDown() override
    {
        // The window goes first, while the properties and the game it works on still exist.
        mWindow.reset();
        mProperties.reset();
        mGame.reset();
        gFullscreen = mSavedFullscreen;
    }

    // The profile as it is on disk now.
    void reload()
    {
        // Whatever loading prints to stdout is captured and dropped.
        testing::internal::CaptureStdout();
        // Reset before make_unique, since assignment alone would build the new object while the
        // old one still lives. Changes that were not saved go with the old object.
        mProperties.reset();
        mProperties = std::make_unique<GameProperties>();
        mProperties->load(false);
        testing::internal::GetCapturedStdout();
    }
    void open()
    {
        // The old window is gone before the next one is built, so two of them never coexist in
        // this fixture.
        mWindow.reset();
        mWindow = std::make_unique<OptionsWindow>();
        mWindow->show();
    }
    // Gives null when the child is missing or has another type; a new open() makes earlier
    // pointers stale.
    template <class T> T* child(const char* name) const
    {
        return dynamic_cast<T*>(mWindow->getWidget()->findChild(name));
    }
    // The check box itself is the "btn" child of the named holder, so the holder's name alone does
    // not lead to it.
    VX::UICheckBox* box(const char* holder) const
    {
        VX::UIWidget* widget = mWindow->getWidget()->findChild(holder);
        return widget ? dynamic_cast<VX::UICheckBox*>(widget->findChild("btn")) : nullptr;
    }
    AE::ISceneNode* node(const char* path) const { return mWindow->getScene()->findByPath(path); }
    // A reference into the current mProperties, which reload() replaces, so ask again after each
    // reload.
    ProfileSettings::Data& settings() { return mProperties->getSettings().mData; }
    void press(const char* button) { click(mWindow->getWidget(), button); }

    game_test::ScopedUserFolder mFolder;
    std::unique_ptr<GameProperties> mProperties;
    std::unique_ptr<OptionsWindow> mWindow;
    bool mSavedFullscreen = false;
};

TEST_F(OptionsWindowTest, ShowsTheProfilesSettingsWithVolumesClampedOntoTheBars)
{
    struct Case
    {
        float music, sounds;
        bool fullscreen, customCursor;
        float musicShown, soundsShown;
    };
    // The second row lies off both ends of a bar: -0.5 is shown as 0 and 1.7 as 1.
    const Case cases[] = {
        {0.3f, 0.8f, true, true, 0.3f, 0.8f},
        {-0.5f, 1.7f, false, false, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Set before open(), because the new window's controls are expected to take these values
        // when it is shown.
        settings().mMusicVolume = c.music;
        settings().mSoundVolume = c.sounds;
        settings().mCustomCursor = c.customCursor;
        gFullscreen = c.fullscreen;
        open();
        EXPECT_FLOAT_EQ(child<VX::UIProgressBar>("musicProgressBar")->mValue, c.musicShown);
        EXPECT_FLOAT_EQ(child<VX::UIProgressBar>("soundsProgressBar")->mValue, c.soundsShown);
        EXPECT_EQ(box("full_screen_checkbox")->mChecked, c.fullscreen);
        EXPECT_EQ(box("custom_cursor_checkbox")->mChecked, !c.customCursor) << "checked means the custom cursor is off";
        EXPECT_NE(mWindow->getWidget()->getStateName(), "onHide");
    }
}

TEST_F(OptionsWindowTest, EachBarSitsOnItsSceneNodeAndItsSceneFollowsTheValue)
{
    open();
    const struct
    {
        const char* bar;
        const char* node;
        const char* fill;
    } bars[] = {
        {"musicProgressBar", "/root/music_volume_progressbar", "/root/music_volume_progressbar/music_fill"},
        {"soundsProgressBar", "/root/sounds_volume_progress", "/root/sounds_volume_progress/sounds_fill"},
    };
    for (const auto& b : bars) {
        AE::ISceneNode* anchor = node(b.node);
        ASSERT_NE(anchor, nullptr) << b.node;
        // The expected place is the node's pivot carried into world space, not the node's own
        // position.
        const VX::Vector2<float> expected = anchor->getWorldMatrix().transformPoint(anchor->getPivot());
        const VX::Vector2<float> placed = child<VX::UIProgressBar>(b.bar)->getAbsolutePosition();
        EXPECT_NEAR(placed.x, expected.x, 0.01f) << b.bar;
        EXPECT_NEAR(placed.y, expected.y, 0.01f) << b.bar;

        // The glow's timeline runs from its empty to its full key as the value goes from 0 to 1.
        AE::ISceneNode* fill = node(b.fill);
        ASSERT_NE(fill, nullptr);
        for (float value : {0.0f, 0.5f, 1.0f}) {
            child<VX::UIProgressBar>(b.bar)->setValueImmediately(value);
            // The window's update hands the bar's value to the scene; the scene's update of zero
            // seconds then passes no time of its own. The expected scale is 0.25 at value 0, 2.75
            // at 0.5 and 5.25 at 1.
            mWindow->update(0.016f);
            mWindow->getScene()->update(0.0f);
            EXPECT_NEAR(fill->getScaleX(), 0.25f + 5.0f * value, 0.05f) << b.bar << " at " << value;
        }
    }
}

TEST_F(OptionsWindowTest, TheBarsChangeTheVolumesAtOnceAndOnlyOkSavesThem)
{
    // Puts a known 0.7 on disk, different from the values the bars get below, so that the reload
    // can tell saved from unsaved.
    settings().mMusicVolume = 0.7f;
    ASSERT_EQ(mProperties->saveAll(), 0);
    open();
    child<VX::UIProgressBar>("musicProgressBar")->setValueImmediately(0.0f);
    child<VX::UIProgressBar>("soundsProgressBar")->setValueImmediately(0.25f);
    mWindow->update(0.016f);
    EXPECT_EQ(settings().mMusicVolume, 0.0f) << "the left end silences the music at once";
    EXPECT_EQ(settings().mSoundVolume, 0.25f);

    // One more frame must not write the file either. The reload then discards the volumes held in
    // memory and finds 0.7 on disk.
    mWindow->update(0.016f);
    reload();
    EXPECT_EQ(settings().mMusicVolume, 0.7f) << "not saved before OK";

    // The new window starts from the reloaded profile, so both bars have to be moved again before
    // OK.
    open();
    child<VX::UIProgressBar>("musicProgressBar")->setValueImmediately(0.0f);
    child<VX::UIProgressBar>("soundsProgressBar")->setValueImmediately(0.25f);
    mWindow->update(0.016f);
    press("ok");
    reload();
    EXPECT_EQ(settings().mMusicVolume, 0.0f);
    EXPECT_EQ(settings().mSoundVolume, 0.25f);
}

TEST_F(OptionsWindowTest, LettingTheSoundsBarGoPlaysOneSample)
{
    auto* sounds = VX::SoundManager::getSingleton();
    // A handle of 0 means that nothing was started, and then the rest of the test could not tell a
    // missing sample from a missing device.
    const std::int32_t probe = sounds->playSound("right_pair_sound");
    if (probe == 0)
        GTEST_SKIP() << "no sound device";
    sounds->stopSound(probe);
    open();
    auto* bar = child<VX::UIProgressBar>("soundsProgressBar");
    // The drag is set on the bar directly. The window has to see it held in at least one update,
    // since the sample belongs to the change from held to released.
    bar->mDragging = true;
    mWindow->update(0.016f);
    mWindow->update(0.016f);
    EXPECT_EQ(mWindow->getSampleHandle(), 0) << "holding the bar plays nothing";

    bar->mDragging = false;
    mWindow->update(0.016f);
    const std::int32_t sample = mWindow->getSampleHandle();
    ASSERT_NE(sample, 0) << "letting go plays the sample";
    EXPECT_TRUE(sounds->isSoundPlaying(sample));
    // The bar is still free but was not released again, so the handle must stay the same; a second
    // sample would replace it.
    mWindow->update(0.016f);
    EXPECT_EQ(mWindow->getSampleHandle(), sample) << "one release, one sample";
}

TEST_F(OptionsWindowTest, CheckingABoxPlaysItsEffectOnceAndUncheckingPlaysNone)
{
    const struct
    {
        const char* holder;
        const char* marker;
    } boxes[] = {
        {"full_screen_checkbox", "fullscreen_check_effects"},
        {"custom_cursor_checkbox", "customcursor_check_effects"},
    };
    // Both boxes start unchecked: full screen is off, and the custom cursor is on, which its
    // inverted box shows as unchecked.
    settings().mCustomCursor = 1;
    gFullscreen = false;
    open();
    AE::ISceneNode* root = node("/root");
    ASSERT_NE(root, nullptr);
    for (const auto& b : boxes) {
        AE::Marker* marker = root->findMarker(b.marker);
        ASSERT_NE(marker, nullptr) << b.marker;
        // Stopped first, so that a playing marker can only come from the update after the box is
        // checked.
        marker->stop(true);
        box(b.holder)->mChecked = true;
        mWindow->update(0.016f);
        EXPECT_EQ(marker->getState(), AE::Marker::kPlaying) << b.holder << " checked";
        // Stopped by hand while the box stays checked: a window that looked at the state instead
        // of the change would start the effect again in the next update.
        marker->stop(true);
        mWindow->update(0.016f);
        EXPECT_EQ(marker->getState(), AE::Marker::kStopped) << b.holder << " stays checked: no second effect";
        box(b.holder)->mChecked = false;
        mWindow->update(0.016f);
        EXPECT_EQ(marker->getState(), AE::Marker::kStopped) << b.holder << " unchecked";
    }
}

TEST_F(OptionsWindowTest, OkAppliesFullScreenAndCursorSavesAndHides)
{
    const struct
    {
        // With both boxes checked the profile gets mFullscreen 1 and mCustomCursor 0, with both
        // clear 0 and 1. The second case thus undoes the first, and neither can pass on values
        // left over.
        bool fullscreenBox, cursorBox;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        open();
        box("full_screen_checkbox")->mChecked = c.fullscreenBox;
        box("custom_cursor_checkbox")->mChecked = c.cursorBox;
        // Moves the scene off its start, so that the rewind checked after OK has something to
        // undo.
        mWindow->getScene()->update(0.5f);
        press("ok");
        EXPECT_EQ(gFullscreen, c.fullscreenBox);
        EXPECT_EQ(settings().mFullscreen, c.fullscreenBox ? 1u : 0u);
        EXPECT_EQ(settings().mCustomCursor, c.cursorBox ? 0u : 1u);
        EXPECT_EQ(mWindow->getWidget()->getStateName(), "onHide");
        EXPECT_FALSE(node("/root")->isPlaying()) << "the scene stops";
        EXPECT_EQ(node("/root")->getMaxCurrentTime(), 0.0f) << "rewound";

        // The checks above read the settings in memory; these read them back from disk, with the
        // window gone before its properties are replaced.
        mWindow.reset();
        reload();
        EXPECT_EQ(settings().mFullscreen, c.fullscreenBox ? 1u : 0u);
        EXPECT_EQ(settings().mCustomCursor, c.cursorBox ? 0u : 1u);
    }
}

TEST_F(OptionsWindowTest, ItsCommandsLiveOnlyInItsWidgetsAndTheAuthorsButtonKeepsAnEarlierCommand)
{
    Counter authors;
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    // Bound before open(), so the window finds the name already taken when it is built.
    commands->addBinder("btnAuthorsPressed", new VX::LexBinder<Counter>(&authors, &Counter::count));
    open();
    // The shared table has lost all three names, the counter's too, yet pressing the button below
    // still reaches the counter: the button holds on to the command itself.
    for (const char* name : {"btnOkPressed", "btnAuthorsPressed", "btnCloseAuthorsPressed"})
        EXPECT_EQ(commands->findBinder(name), nullptr) << name;

    press("authors");
    EXPECT_EQ(authors.calls, 1) << "the earlier owner of the name runs";

    press("ok");
    ASSERT_EQ(mWindow->getWidget()->getStateName(), "onHide");
    // Plays the part of the authors page: show() is bound under the page's closing command and
    // called by name.
    commands->addBinder("btnCloseAuthorsPressed", new VX::LexBinder<OptionsWindow>(mWindow.get(), &OptionsWindow::show));
    commands->findBinder("btnCloseAuthorsPressed")->call();
    EXPECT_NE(mWindow->getWidget()->getStateName(), "onHide") << "closing the authors page brings the options back";
    // The binder holds a bare pointer to the window, so it is taken out before TearDown destroys
    // the window.
    commands->removeBinder("btnCloseAuthorsPressed", mWindow.get());
}

TEST_F(OptionsWindowTest, InALevelTheAuthorsButtonLeavesTheWindowAsItIs)
{
    // Unlike the test before, nothing is bound to "btnAuthorsPressed" when the window is built.
    open();
    // The opposite of the current mode, so both mistakes show: resetting the box would make it
    // equal gFullscreen, and so would applying it early.
    box("full_screen_checkbox")->mChecked = !gFullscreen;
    press("authors");
    EXPECT_NE(mWindow->getWidget()->getStateName(), "onHide") << "no authors page to open in its place";
    EXPECT_EQ(box("full_screen_checkbox")->mChecked, !gFullscreen) << "the choice waits for OK";
}

TEST(OptionsWindowWithoutScene, LogsTheMissingBarNodesAndWorksWithoutThem)
{
    game_test::ScopedUserFolder folder;
    test::TestGame game;
    testing::internal::CaptureStdout();
    GameProperties properties;
    properties.load(false);
    testing::internal::GetCapturedStdout();
    // Capturing starts before the window is built, because its constructor logs the missing nodes.
    VX::test::ScopedLogCapture log;
    OptionsWindow window;
    EXPECT_TRUE(log.contains("OptionsWindow can't find node '/root/sounds_volume_progress'", "ERROR:"));
    EXPECT_TRUE(log.contains("OptionsWindow can't find node '/root/music_volume_progressbar'", "ERROR:"));

    auto* music = dynamic_cast<VX::UIProgressBar*>(window.getWidget()->findChild("musicProgressBar"));
    ASSERT_NE(music, nullptr);
    // Starts at 0.4 so that the 0.9 checked later can only have come from the bar, which must work
    // without its scene node.
    properties.getSettings().mData.mMusicVolume = 0.4f;
    window.show();
    EXPECT_EQ(music->mPosition, (VX::Vector2<float>(10.0f, 20.0f))) << "the bar stays where the description put it";
    music->setValueImmediately(0.9f);
    window.update(0.016f);
    EXPECT_EQ(properties.getSettings().mData.mMusicVolume, 0.9f);
    window.btnOkPressed();
    EXPECT_EQ(window.getWidget()->getStateName(), "onHide");
}

} // namespace
