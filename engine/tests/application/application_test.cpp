/*
 * Runs a real application object through start-up, ticks, drawing, activity changes, jobs, movies
 * and shutdown, and counts which of its callbacks are called. The application owns the engine's
 * singletons, so a test builds one application and shuts its engine down before the next test
 * builds another. A global gate holds a background job open for as long as a test needs the
 * loading state. Tests in which the process exits or crashes run that part in a child process and
 * check its exit code and error output.
 */
#include "application/application.h"

#include "input/input_manager.h"
#include "core/application_host.h"
#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/function.h"
#include "core/lex_binded_function_manager.h"
#include "core/object_factory.h"
#include "core/xml_cached_files_manager.h"
#include "particles/particle_system.h"
#include "platform/device/recording_device.h"
#include "render/render_system.h"
#include "sound_system/sound_device_oal.h"
#include "video/video_player.h"
#include "video/video_surface_streamer.h"
#include "core/job_manager.h"
#include "core/notification.h"
#include "core/timer_manager.h"
#include "text/text_manager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The engine start-up reads its configuration and texts from a small media folder of its own;
// a base built before the application points the data root there.
struct MediaRoot
{
    MediaRoot() { gDataRoot = VX_TEST_DATA_DIR "/media/"; }
};

// Normal and loading callbacks have separate counters, so a test can tell which of the two paths a
// tick or a draw took.
struct TestApp : MediaRoot, VX::Application
{
    int updates = 0, loadingUpdates = 0, renders = 0, loadingRenders = 0, quits = 0, destroys = 0;
    void update() override { ++updates; }
    void updateLoading() override { ++loadingUpdates; }
    void render() override { ++renders; }
    void renderLoading() override { ++loadingRenders; }
    void destroy() override { ++destroys; }
    void onApplicationQuit() override
    {
        ++quits;
        // Goes to stderr because that is the output a death test matches against its pattern.
        std::fputs("game saved\n", stderr);
    }
};

// Keeps the codes in order of arrival, repeats included, so that an extra notification shows up as
// well as a missing one.
struct Codes : VX::NotificationListenerInterface
{
    std::vector<int> seen;
    void onNotification(const VX::NotificationEvent& e) override { seen.push_back(e.code); }
};

// Shared between the test's thread and a job's, hence atomic. It stays open after a test, so a
// test closes it before starting its job.
std::atomic<bool> gGate{false};
void waitForGate()
{
    while (!gGate.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class ApplicationTest : public ::testing::Test
{
protected:
    // The engine is shut down here, while the TestApp is still whole. In the destructor of the
    // Application base, a virtual call such as destroy() would no longer reach TestApp's override.
    ~ApplicationTest() override
    {
        app.shutdownEngine();
    }
    TestApp app;
};

TEST_F(ApplicationTest, StartsRunningAndActiveWithItsManagers)
{
    EXPECT_TRUE(app.isRunning());
    EXPECT_TRUE(app.isActive());
    EXPECT_NE(VX::InputManager::getSingletonPtr(), nullptr);
    EXPECT_NE(VX::JobManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(app.getWindowInfo().customCursor, 0);
    EXPECT_EQ(app.getConfigManager()->mVertexFormat, 21u);
    EXPECT_EQ(VX::toNarrow(VX::TextManager::getSingleton()->getText("GAME_TITLE")), "Tarnhex");
    // The results start at zero, so a value that getWindowConfig failed to fill in would not pass.
    VX::IntPair render;
    std::int32_t fit = 0;
    float aspect = 0;
    app.getWindowConfig(render, fit, aspect);
    EXPECT_EQ(render, (VX::IntPair{800, 600}));
    EXPECT_EQ(fit, 1);
    EXPECT_FLOAT_EQ(aspect, 1.25f);
}

TEST_F(ApplicationTest, ActivityIsNotifiedOnlyOnAChange)
{
    Codes codes;
    VX::EngineNotificationDispatcher::getSingleton()->registerListener(&codes);
    app.onActivate();
    app.onDeactivate();
    app.onDeactivate();
    app.onActivate();
    app.onActivate();
    // The application starts active, so the first onActivate is silent. The first onDeactivate
    // sends 3 and its repeat nothing; the next onActivate sends 2 and its repeat nothing.
    EXPECT_EQ(codes.seen, (std::vector<int>{3, 2}));
}

TEST_F(ApplicationTest, TheLayersBelowAskTheApplicationForItsWindowAndItsOneActivity)
{
    const VX::ApplicationHost* host = VX::getApplicationHost();
    ASSERT_NE(host, nullptr);
    app.getWindowInfo().width = 640;
    app.getWindowInfo().height = 480;
    std::uint32_t width = 0, height = 0;
    host->getClientSize(width, height);
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);

    // Sound and the movie decoder hear the same answer as the application's own flag.
    for (const bool active : {false, true, false}) {
        if (active)
            app.onActivate();
        else
            app.onDeactivate();
        EXPECT_EQ(host->isActive(), app.isActive());
        EXPECT_EQ(host->isActive(), active);
        EXPECT_EQ(VX::getApplicationActivityGain(), active ? 1.0f : 0.0f);
    }
}

TEST_F(ApplicationTest, WhileAJobRunsOnlyTheLoadingUpdateAndRenderHappen)
{
    app.tick();
    app.renderFrame();
    EXPECT_EQ(app.updates, 1);
    EXPECT_EQ(app.renders, 1);

    // Closed before the job starts; a gate left open by an earlier test would let the job end at
    // once and the loading state with it.
    gGate = false;
    app.getJobManager()->createJob(new VX::Function<>(&waitForGate))->start();
    // A job counts from the moment its function has begun.
    while (app.getJobManager()->collectFinishedJobs() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app.tick();
    app.renderFrame();
    app.paint();
    EXPECT_EQ(app.updates, 1);
    EXPECT_EQ(app.renders, 1);
    EXPECT_EQ(app.loadingUpdates, 1);
    // renderFrame and paint each drew once, and both took the loading path.
    EXPECT_EQ(app.loadingRenders, 2);

    gGate = true;
    // Finished jobs leave the count only when collected, so the loop has to collect as well as
    // wait.
    while (app.getJobManager()->getJobCount() != 0)
        app.getJobManager()->collectFinishedJobs();
    app.tick();
    EXPECT_EQ(app.updates, 2);
}

TEST_F(ApplicationTest, WhileAMoviePlaysNeitherTheUiNorTheGameUpdates)
{
    ASSERT_EQ(app.getVideoPlayer()->play("small_movie_xml"), 0);
    // The tick already finds the movie playing, so even this first one leaves the game's update
    // out.
    app.tick(); // the player starts the movie before the updates are chosen
    app.renderFrame();
    EXPECT_NE(app.getVideoPlayer()->getCount(), 0u);
    EXPECT_EQ(app.updates, 0);
    EXPECT_EQ(app.renders, 0) << "the movie frame is drawn instead of the game";

    app.tick();
    EXPECT_EQ(app.updates, 0);
    // Shutting down with the movie still playing stops it first.
}

TEST_F(ApplicationTest, NothingHappensUnlessRunningAndActive)
{
    app.onDeactivate();
    app.tick();
    app.renderFrame();
    app.onActivate();
    app.setRunning(false);
    app.tick();
    app.paint();
    // One sum covers both halves: first running but not active, then active but not running. No
    // callback of either kind may happen in either half.
    EXPECT_EQ(app.updates + app.renders + app.loadingUpdates + app.loadingRenders, 0);
}

TEST_F(ApplicationTest, FrameTimeIsNotCappedByTheTick)
{
    app.tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    app.tick();
    // The pause is 150 ms and the limit 0.1 s, which leaves room for timer error while still
    // catching a frame time clamped to a tenth of a second.
    EXPECT_GT(app.getTimerManager()->getFrameTime(), 0.1f);
}

TEST_F(ApplicationTest, GameSavesOnceWhateverWayTheProgramLeaves)
{
    app.quitApplication();
    app.quitApplication();
    // Leaving can be requested more than once, and the save hook must still run a single time.
    EXPECT_EQ(app.quits, 1);
}

TEST_F(ApplicationTest, ShutdownCommandSavesAndEndsTheProcessWithZero)
{
    // The application runs job and sound threads: a forked child would wait forever to join
    // threads it does not have, so the child starts the test over in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two things are checked in the child: exit code 0, and the line that onApplicationQuit
    // prints, which proves the save came before the end.
    EXPECT_EXIT(app.shutdown(), ::testing::ExitedWithCode(0), "game saved");
}

// Builds its own application instead of using the fixture, because it looks at the state after
// shutdown and calls shutdownEngine itself.
TEST(ApplicationShutdown, DeletesEveryManagerAndEndsJobsFirst)
{
    TestApp app;
    gGate = false;
    app.getJobManager()->createJob(new VX::Function<>(&waitForGate))->start();
    // shutdownEngine waits for the running job, and the job waits for the gate. This thread would
    // be stuck in that call, so another one has to open the gate, 20 ms later.
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gGate = true;
    });
    app.shutdownEngine();
    opener.join();
    EXPECT_EQ(app.destroys, 1);
    EXPECT_FALSE(app.isRunning());
    // A singleton pointer is null once its manager has been deleted; one left set would point at a
    // dead object or show a manager that was missed.
    EXPECT_EQ(VX::InputManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(VX::JobManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(VX::TimerManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(VX::TextManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(VX::LexBindedFunctionManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(VX::ObjectFactory::getSingletonPtr(), nullptr);
    EXPECT_EQ(VX::XmlCachedFilesManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(VX::ParticleSystem::getSingletonPtr(), nullptr);
    EXPECT_EQ(VX::VideoSurfaceStreamer::getSingletonPtr(), nullptr);
    EXPECT_EQ(VX::VideoPlayer::getSingletonPtr(), nullptr);
    EXPECT_EQ(VX::EngineNotificationDispatcher::getSingletonPtr(), nullptr);
}

} // namespace

namespace {

// Writes to address 32, which is 0x20, the fault address the test looks for in the dump. The
// volatile keeps the compiler from seeing the constant and dropping or changing the store.
void faultingJob()
{
    // Not null: the undefined-behaviour checker would stop a null store before it faults.
    volatile std::uintptr_t where = 32;
    *reinterpret_cast<volatile int*>(where) = 1;
}

TEST(ApplicationCrash, FaultInAJobWritesTheReportAndDump)
{
    // An array and not a pointer to a literal, since mkdtemp writes the final name over the X
    // characters.
    char dir[] = "/tmp/vx_app_crash_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    // The dump is written to the current directory, so the test moves into a temporary one, which
    // the child inherits.
    ASSERT_EQ(chdir(dir), 0);
    // The application is built inside the statement, so its threads belong to the child. The loop
    // has no exit of its own: the fault on the job's thread must end the whole process, with code
    // 1.
    EXPECT_EXIT(
        {
            TestApp app;
            app.getJobManager()->createJob(new VX::Function<>(&faultingJob))->start();
            for (;;)
                app.getJobManager()->collectFinishedJobs();
        },
        ::testing::ExitedWithCode(1), "Unhandled exception at 0x[0-9A-F]+\\. Exception code 0x0+B");
    // Restored before the dump is read; the path below is absolute and does not depend on it.
    ASSERT_EQ(chdir(cwd), 0);
    std::ifstream dump(std::string(dir) + "/VX.dmp");
    std::stringstream text;
    text << dump.rdbuf();
    EXPECT_NE(text.str().find("* ERROR: Unhandled exception occured! *"), std::string::npos);
    EXPECT_NE(text.str().find("FaultAddress:                  0x0000000000000020"), std::string::npos);
    std::system((std::string("rm -rf ") + dir).c_str());
}

} // namespace

namespace {

// The device's first frame is the window's start colour, presented before the distortion shader
// is compiled (a compile costs the GL driver's time) and before the game's create loads anything.
TEST(ApplicationDevice, PresentsTheStartColourBeforeCompilingAShader)
{
    const char* before = std::getenv("VX_GFX");
    // Copied, because the setenv that follows may invalidate the pointer getenv returned.
    const std::string oldGfx = before ? before : "";
    setenv("VX_GFX", "recording", 1);
    struct ColourApp : TestApp
    {
        std::uint32_t startColour() const override { return 0xFFC08020u; }
    } app;
    app.getWindowInfo().width = 800;
    app.getWindowInfo().height = 600;
    app.createDevice();
    // The cast is valid only because VX_GFX was set to "recording" before createDevice chose the
    // device.
    auto* device = static_cast<VX::gfx::RecordingDevice*>(app.getRenderSystem()->getDevice());
    ASSERT_NE(device, nullptr);
    const std::vector<std::string> calls = device->calls();
    const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call); };
    const auto clear = at("clear(Target, 0xFFC08020, 1, 0) = Ok");
    const auto shader = at("createPixelShader() = Ok");
    ASSERT_NE(clear, calls.end());
    ASSERT_NE(shader, calls.end());
    // Searched from the clear onwards, so an earlier present does not count. With no present at
    // all the result is end(), which is not before the shader either, and the check fails as it
    // should.
    const auto present = std::find(clear, calls.end(), "present() = Ok");
    EXPECT_LT(present, shader) << "the plain frame is presented only after the shader compiled";
    // Without the fixture nothing else shuts the engine down. Afterwards VX_GFX is put back as it
    // was, or removed if it was not set, for the tests that follow.
    app.shutdownEngine();
    if (before)
        setenv("VX_GFX", oldGfx.c_str(), 1);
    else
        unsetenv("VX_GFX");
}

TEST_F(ApplicationTest, MousePositionIntoTheVirtualScreen)
{
    // An 800 x 600 platform shown in a window of twice its size.
    app.getWindowInfo().width = 1600;
    app.getWindowInfo().height = 1200;
    // Set for this test only and cleared at its end, so that it does not point at the fixture's
    // application after that is gone.
    gApplication = &app;
    app.getInputManager()->createDevices();
    VX::MouseDevice* mouse = app.getInputManager()->getMouse();
    VX::RawMouseState s;
    s.x = 400;
    s.y = 300;
    s.valid = true;
    mouse->update(s);
    std::int32_t x = 0, y = 0;
    mouse->getVirtualPosition(x, y);
    // Window pixels are scaled to the virtual screen: 400 * 800 / 1600 = 200 across and 300 * 600
    // / 1200 = 150 down.
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    EXPECT_EQ(mouse->getVirtualX(), 200);
    gApplication = nullptr;
}

} // namespace
