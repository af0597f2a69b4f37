// The program's start: the window shows its colour before anything that can wait has started,
// and the full-screen choice read after it still reaches the window before the game is made.
#include "application/program_start.h"

#include "application/application.h"
#include "application/main_window.h"
#include "core/data_root.h"
#include "core/file_system.h"
#include "core/string_utils.h"
#include "fake_window.h"
#include "platform/device/recording_device.h"
#include "render/render_system.h"
#include "sound_system/sound_manager.h"
#include "text/text_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A base class rather than a member, so that the data root is set before the application's own
// constructor runs.
struct MediaRoot
{
    MediaRoot() { gDataRoot = VX_TEST_DATA_DIR "/media/"; }
};

// What the program had started at a moment of the start.
struct Started
{
    bool fileLocations = false;
    bool texts = false;
    bool soundDevice = false;
    bool settings = false;
    bool fullscreen = false;
};

// The bases are built in the order written, so MediaRoot must stay first. The class records
// whether the game was made and which size the window information held at that moment.
struct StartApp : MediaRoot, VX::Application
{
    StartApp() : VX::Application(true) {}
    std::uint32_t startColour() const override { return 0xFF0E3B43u; }
    // The title comes from the text manager, so it can be right only if the texts are loaded
    // before this is called.
    void onEngineStarted() override { setTitle(VX::toNarrow(VX::TextManager::getSingleton()->getText("GAME_TITLE"))); }
    void create() override
    {
        created = true;
        sizeAtCreate = {getWindowInfo().width, getWindowInfo().height};
    }
    bool created = false;
    VX::IntPair sizeAtCreate;
};

class ProgramStart : public ::testing::Test
{
protected:
    ProgramStart()
    {
        const char* gfx = std::getenv("VX_GFX");
        // Copied because the setenv() below may invalidate the pointer from getenv(). A null
        // mOldGfx means the variable was not set, which the destructor restores by removing it.
        mOldGfx = gfx ? std::make_unique<std::string>(gfx) : nullptr;
        setenv("VX_GFX", "recording", 1);
        gFullscreen = false;
        mApp = std::make_unique<StartApp>();
        auto fake = std::make_unique<FakeWindow>();
        mFake = fake.get();
        mWindow = std::make_unique<VX::MainWindow>(*mApp, std::move(fake));
        // Runs inside the window's creation and keeps a picture of what had been started by then.
        // The first test compares it with a second picture taken after the start.
        mFake->onCreate = [this] { mAtWindow = now(); };
    }
    ~ProgramStart() override
    {
        // The engine goes first, while the window still exists. The main window was built on a
        // reference to the application, so it goes before the application does.
        mApp->shutdownEngine();
        mWindow.reset();
        mApp.reset();
        gFullscreen = false;
        if (mOldGfx)
            setenv("VX_GFX", mOldGfx->c_str(), 1);
        else
            unsetenv("VX_GFX");
    }

    // Can be called at any point of the start: a manager that does not exist yet gives a null
    // pointer and counts as not started.
    Started now() const
    {
        Started s;
        auto* files = VX::FileSystem::getSingletonPtr();
        s.fileLocations = files && files->hasFile("default", "system_font_fnt");
        auto* texts = VX::TextManager::getSingletonPtr();
        s.texts = texts && texts->hasText("GAME_TITLE");
        auto* sound = VX::SoundManager::getSingletonPtr();
        s.soundDevice = sound && sound->isDeviceReady();
        s.settings = mSettingsRead;
        s.fullscreen = mFake->fullscreen;
        return s;
    }

    bool start(bool fullscreenInSettings)
    {
        // The callback takes the place of reading the settings file. It only notes the call and
        // sets the global mode, and bringing that mode to the window is left to startProgram().
        return VX::startProgram(*mApp, *mWindow, [this, fullscreenInSettings] {
            mSettingsRead = true;
            gFullscreen = fullscreenInSettings;
        });
    }

    std::unique_ptr<std::string> mOldGfx;
    std::unique_ptr<StartApp> mApp;
    std::unique_ptr<VX::MainWindow> mWindow;
    FakeWindow* mFake = nullptr;
    bool mSettingsRead = false;
    Started mAtWindow;
};

TEST_F(ProgramStart, TheWindowShowsItsColourBeforeTheFilesTextsSoundAndSettings)
{
    ASSERT_TRUE(start(false));
    EXPECT_EQ(mFake->colourAtCreate, 0xFF0E3B43u);
    // Before even the screen is asked about (that starts the video system), the colour stands
    // where the window opens, at its size.
    VX::IntPair render;
    std::int32_t fitType = 0;
    float minimalAspect = 0.0f;
    mApp->getWindowConfig(render, fitType, minimalAspect);
    EXPECT_EQ(mFake->standInColour, 0xFF0E3B43u);
    EXPECT_EQ(mFake->standInSize, render);
    EXPECT_EQ(mFake->desktopCallsAtStandIn, 0) << "the stand-in showed after the video system started, or never";
    EXPECT_FALSE(mFake->createdAtStandIn);
    EXPECT_FALSE(mAtWindow.fileLocations) << "the file locations were read before the window showed";
    EXPECT_FALSE(mAtWindow.texts) << "the texts were read before the window showed";
    EXPECT_FALSE(mAtWindow.soundDevice) << "the sound device opened before the window showed";
    EXPECT_FALSE(mAtWindow.settings) << "the settings were read before the window showed";
    EXPECT_FALSE(mAtWindow.fullscreen);

    // Everything that waited is there once the start is done, the title too.
    const Started after = now();
    EXPECT_TRUE(after.fileLocations);
    EXPECT_TRUE(after.texts);
    EXPECT_TRUE(after.soundDevice);
    EXPECT_TRUE(after.settings);
    EXPECT_EQ(mFake->title, "Tarnhex");
    EXPECT_TRUE(mApp->created);
    EXPECT_TRUE(mApp->isRunning());
}

// The mode in the settings reaches the window, and the device its size, before the game is made.
TEST_F(ProgramStart, TheModeReadAfterTheWindowIsTheOneTheGameIsMadeIn)
{
    struct Case
    {
        bool fullscreen;
        VX::IntPair size;
    };
    // Full screen must give the desktop's 1920 x 1080, windowed the configured 800 x 600.
    const Case cases[] = {{true, {1920, 1080}}, {false, {800, 600}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullscreen ? "full screen" : "windowed");
        // The first case uses what the fixture built. The second needs a new application and
        // window, taken down in the same order as in the destructor. The new fake has no onCreate
        // hook, so mAtWindow keeps the first case's values.
        if (mApp->created) {
            mApp->shutdownEngine();
            mWindow.reset();
            mApp = std::make_unique<StartApp>();
            auto fake = std::make_unique<FakeWindow>();
            mFake = fake.get();
            mWindow = std::make_unique<VX::MainWindow>(*mApp, std::move(fake));
            gFullscreen = false;
        }
        ASSERT_TRUE(start(c.fullscreen));
        ASSERT_TRUE(mApp->created);
        EXPECT_EQ(mFake->fullscreen, c.fullscreen);
        // One call means the mode was applied once, after the settings were read; windowed mode
        // must not touch full screen at all.
        EXPECT_EQ(mFake->fullscreenCalls, c.fullscreen ? 1 : 0);
        EXPECT_EQ(mApp->sizeAtCreate, c.size);
        // The cast relies on the fixture having set VX_GFX to recording before the application was
        // made.
        auto* device = static_cast<VX::gfx::RecordingDevice*>(mApp->getRenderSystem()->getDevice());
        ASSERT_NE(device, nullptr);
        const std::vector<std::string> calls = device->calls();
        // For the first case this reads "reset(1920x1080) = Ok". It is looked for only in full
        // screen, since the windowed start does not change the size and needs no reset.
        const std::string reset = "reset(" + std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + ") = Ok";
        if (c.fullscreen) {
            EXPECT_NE(std::find(calls.begin(), calls.end(), reset), calls.end()) << "the device kept the window's size";
        }
        // The message loop has nothing left to apply.
        EXPECT_FALSE(mWindow->applyWantedMode());
    }
}

} // namespace
