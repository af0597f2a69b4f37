/*
 * Starts the engine's managers, runs them frame by frame and deletes them again. The start has two
 * halves: startForWindow builds what the window needs, and startAfterWindow, called by the
 * constructor or by createDevice, builds the rest, after which createDevice opens the devices.
 * From then on tick updates and renderFrame draws; both do nothing unless mRunning and mActive are
 * set, and both choose between loading, a movie and the game. Other layers reach the window size,
 * the activity and the mouse through LayerHost. quitApplication must come before shutdownEngine,
 * so that the game can still use the managers when it is told to quit.
 */
#include "application/application.h"
#include "core/release_object.h"

#include "input/input_manager.h"
#include "application/resource_group_manager.h"
#include "core/application_host.h"
#include "core/benchmarker.h"
#include "core/clock.h"
#include "core/config_manager.h"
#include "core/engine_allocators.h"
#include "core/file_system.h"
#include "core/job_manager.h"
#include "core/lex_binded_function_manager.h"
#include "core/log_system.h"
#include "core/notification.h"
#include "core/object_factory.h"
#include "core/process_heap.h"
#include "core/stderr_log_target.h"
#include "core/string_utils.h"
#include "core/timer_manager.h"
#include "core/xml_cached_files_manager.h"
#include "particles/particle_system.h"
#include "platform/crash_handler.h"
#include "render/distortion_shader.h"
#include "render/render_system.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"
#include "sound_system/sound_device_oal.h"
#include "sound_system/sound_manager.h"
#include "text/font.h"
#include "text/text_manager.h"
#include "text/ui_font_manager.h"
#include "ui/ui_manager.h"
#include "video/video_player.h"
#include "video/video_surface_streamer.h"

#include <cstdlib>

VX::Application* gApplication = nullptr;

namespace VX {

// The screen fit's view of the window: its client size, 0 x 0 before it exists.
void Application::LayerHost::getClientSize(std::uint32_t& width, std::uint32_t& height) const
{
    const WindowInfo* info = mApplication.mWindowInfo;
    // Sizes of zero or below are reported as 0. Without the test a width of -1 would turn into
    // 4294967295 in the unsigned result.
    width = info && info->width > 0 ? static_cast<std::uint32_t>(info->width) : 0;
    height = info && info->height > 0 ? static_cast<std::uint32_t>(info->height) : 0;
}

bool Application::LayerHost::isActive() const
{
    // Pairs with the release stores in onActivate and onDeactivate, as this is asked from other
    // threads.
    return mApplication.mActive.load(std::memory_order_acquire);
}

// The movie player's view of the pointer: the mouse device's state of this frame.
bool Application::LayerHost::getPointer(PointerState& state)
{
    InputManager* input = InputManager::getSingletonPtr();
    MouseDevice* mouse = input ? input->getMouse() : nullptr;
    // On false the caller's state is left untouched, so it must not be read as a pointer position.
    if (!mouse)
        return false;
    state.x = mouse->getX();
    state.y = mouse->getY();
    state.leftDown = mouse->isLeftDown();
    state.rightDown = mouse->isRightDown();
    state.leftWasDown = mouse->wasLeftDown();
    state.rightWasDown = mouse->wasRightDown();
    return true;
}

void Application::LayerHost::storeVirtualMouse(std::int32_t x, std::int32_t y)
{
    InputManager* input = InputManager::getSingletonPtr();
    if (MouseDevice* mouse = input ? input->getMouse() : nullptr)
        mouse->setVirtualPosition(x, y);
}

Application::Application(bool windowFirst) : mWindowFirst(windowFirst)
{
    installCrashHandler();
    // Must exist before the host is set, since getClientSize reads it, and before InputManager,
    // which is given the pointer.
    mWindowInfo = new WindowInfo();
    // Sound and the movie decoder read the activity from their own threads for as long as the
    // application exists.
    setApplicationHost(&mLayerHost);
    startForWindow();
    // This runs inside the base constructor, where virtual calls do not reach a derived class:
    // onActivate and onEngineStarted are then Application's own. Only a start through a later
    // call, as from createDevice, reaches the game's versions.
    if (!windowFirst)
        startAfterWindow();
}

Application::~Application()
{
    // Both hosts are withdrawn before the window record they read is deleted. The managers are not
    // deleted here; that is the work of shutdownEngine, which has to run while the derived game
    // still exists so that its destroy is called.
    VideoPlayer::setHost(nullptr);
    setApplicationHost(nullptr);
    releaseObject(mWindowInfo);
}

void Application::startForWindow()
{
    // Before the job and rasteriser threads start, and before the first level's images.
    keepLargeBlocksMapped();
    // A dispatcher that exists already is kept, so listeners registered before the start are not
    // lost.
    if (!EngineNotificationDispatcher::getSingletonPtr())
        new EngineNotificationDispatcher();
    mBenchmarker = new Benchmarker();
    mObjectFactory = new ObjectFactory();
    mLog = new LogSystem();
    if (StderrLogTarget::wanted())
        mLog->addTarget(new StderrLogTarget());
    logMessage("Init EngineAllocators ...");
    mAllocators = new EngineAllocators();
    mAllocators->init();
    logMessage("Init LexBindedFunctionManager...");
    mCommands = new LexBindedFunctionManager();
    // The archive's table only: the configuration (the window's size) is read through it.
    logMessage("Init FileSystem...");
    mFileSystem = new FileSystem();
    logMessage("Init TextManager...");
    // Not held in a member: it is reached through its singleton, and shutdownEngine deletes it the
    // same way. UIFontManager is handled alike.
    new TextManager();
    logMessage("Init ConfigManager...");
    mConfig = new ConfigManager();
    mConfig->mVertexFormat = kEngineVertexFormat;
    mConfig->load();
}

void Application::startAfterWindow()
{
    // Makes the call in createDevice harmless when the constructor has already started everything.
    // The flag is set before the first manager is built, so a call made during the start returns
    // as well.
    if (mEngineStarted)
        return;
    mEngineStarted = true;
    logMessage("Init JobManager...");
    mJobs = new JobManager();
    // Pins this thread to one processor: after the window, whose libraries start with all of them.
    logMessage("Init TimerManager...");
    mTimers = new TimerManager();
    logMessage("Init RenderSystem...");
    mRender = new RenderSystem(this);
    logMessage("Init SoundManager...");
    mSound = new SoundManager(!mWindowFirst);
    mResourceGroups = new ResourceGroupManager();
    logMessage("Init ParticleSystem...");
    mParticles = new ParticleSystem();
    logMessage("Init InputManager...");
    mInput = new InputManager(mWindowInfo);
    logMessage("Init SpriteManager...");
    mSprites = new SpriteManager<Sprite>();
    mFastSprites = new SpriteManager<FastSprite>();
    logMessage("Init TextureManager...");
    mTextures = new TextureManager();
    logMessage("Init UIManager...");
    mUIManager = new UIManager();
    logMessage("Init UIFontManager...");
    new UIFontManager();
    logMessage("Init VideoSurfaceStreame...");
    mVideoStreamer = new VideoSurfaceStreamer();
    logMessage("Init VideoPlayer...");
    VideoPlayer::setHost(&mLayerHost);
    mVideoPlayer = new VideoPlayer();
    mXmlCache = new XmlCachedFilesManager();
    mFileSystem->loadFileLocations();
    TextManager::getSingleton()->loadLocalization();
    // Opens both gates of tick and renderFrame, mRunning here and mActive in onActivate. The
    // game's hook comes last and so finds all managers built and the texts loaded.
    mRunning = true;
    onActivate();
    onEngineStarted();
}

void Application::setVertexFormat(std::uint32_t word)
{
    mConfig->mVertexFormat = word;
    // The old font's sprite stays with the sprite manager, which deletes it at shut-down.
    delete mLoadingFont;
    // Null makes loadingFont build a new font at its next call, now in the new format.
    mLoadingFont = nullptr;
}

Font* Application::loadingFont()
{
    if (!mLoadingFont) {
        mLoadingFont = new Font();
        mLoadingFont->load("system_font_fnt");
    }
    return mLoadingFont;
}

void Application::getWindowConfig(IntPair& renderSize, std::int32_t& fitType, float& minimalAspect)
{
    // Without a configuration or a current platform the window still gets usable values: 1024 x
    // 768, fit type 0, and an aspect of 1.33, close to 1024 / 768 = 1.333.
    const PlatformConfig* platform = mConfig ? mConfig->mCurrentPlatform : nullptr;
    if (!platform) {
        renderSize = {1024, 768};
        fitType = 0;
        minimalAspect = 1.33f;
        return;
    }
    renderSize = {platform->width, platform->height};
    fitType = static_cast<std::int32_t>(platform->fullscreenFitType);
    minimalAspect = platform->fullscreenMinimalAspect;
}

void Application::createDevice()
{
    // Does nothing if the engine is already started; otherwise it builds mRender and mInput, which
    // the lines below use without a test.
    startAfterWindow();
    mRender->init();
    // The device's first frame keeps the window's start colour, before the shader below costs
    // the GL compiler's time and before the game loads anything.
    mRender->showPlainFrame(startColour());
    // The program object stays in place and is filled again, so mReady is set only when the
    // creation returned 0, its success value.
    ShaderProgram* distortion = mRender->mDistortionProgram;
    mRender->releaseShaderProgram(distortion);
    // Without the shader the frame is still drawn, only undistorted.
    if (mRender->createPixelShader(distortion, kDistortionShader) == 0)
        distortion->mReady = true;
    mInput->createDevices();
    if (mSound) {
        mSound->openDevice();
        // onActivate already ran during the start, but the gain is skipped while no device is
        // ready. It is applied here for the device just opened.
        updateSoundActivity();
    }
}

void Application::tick()
{
    if (!mRunning || !isActive())
        return;
    if (mVideoPlayer)
        mVideoPlayer->update();
    // Sets the frame time before the systems below are updated, and marks the tick's start, from
    // which frameWaitMilliseconds measures.
    mTimers->tick(readPerformanceCounter());
    if (InputManager* input = mInput) {
        if (MouseDevice* mouse = input->getMouse())
            mouse->update();
        if (KeyboardDevice* keyboard = input->getKeyboard())
            keyboard->update();
    }
    mParticles->update();
    if (mSound)
        mSound->update();
    // A count above zero gives the frame to updateLoading, and the interface and the game stand
    // still. renderFrame asks again, so when the last job ends in between, one frame can be
    // updated as loading and drawn as the game.
    if (mJobs->collectFinishedJobs() > 0) {
        updateLoading();
    } else {
        // A playing movie replaces both updates; the first may start or end one.
        if (!moviePlays())
            mUIManager->update();
        if (!moviePlays())
            update();
    }
}

// Takes the time already spent since the last tick's start off the wanted pace. With a pace of
// 0.05 s, a frequency of 10,000,000 and 200,000 counts passed, 0.02 s are spent and 0.03 s left,
// which gives 30. The result is cut down to whole milliseconds, so the wait does not overshoot the
// due time.
int Application::frameWaitMilliseconds()
{
    const float pace = framePace();
    // No pace means no waiting. The timer tests cover calls before startAfterWindow and keep the
    // division below from dividing by zero.
    if (pace <= 0.0f || !mTimers || mTimers->getFrequency() <= 0)
        return 0;
    const double since =
        double(readPerformanceCounter() - mTimers->getPreviousCounter()) / double(mTimers->getFrequency());
    const double left = double(pace) - since;
    // Below a millisecond the frame is as good as due.
    return left >= 0.001 ? int(left * 1000.0) : 0;
}

void Application::noteEvent()
{
    mLastEventCounter = readPerformanceCounter();
}

double Application::secondsSinceEvent() const
{
    if (!mTimers || mTimers->getFrequency() <= 0)
        return 0.0;
    // A counter of 0 stands for no event yet, and the timer's start is used instead. With a
    // frequency of 10,000,000, an event at 50,000,000 and the counter now at 80,000,000, the
    // result is 3 seconds.
    const std::int64_t from = mLastEventCounter ? mLastEventCounter : mTimers->getStartCounter();
    return double(readPerformanceCounter() - from) / double(mTimers->getFrequency());
}

bool Application::moviePlays() const
{
    return mVideoPlayer && mVideoPlayer->getCount() != 0;
}

void Application::renderFrame()
{
    // Tested again although tick has the same gate, because the update may have ended the run or
    // the window may have lost its activity since.
    if (!mRunning || !isActive())
        return;
    // Loading comes before a movie: while jobs are pending, the loading screen is drawn even if a
    // movie is open.
    if (mJobs->collectFinishedJobs() > 0)
        renderLoading();
    else if (moviePlays())
        mVideoPlayer->renderFrame();
    else
        render();
}

void Application::paint()
{
    // Draws the present state without a tick, so a repaint does not advance the game.
    renderFrame();
}

void Application::renderLoading()
{
    mRender->beginFrame();
    const float frame = mTimers->getFrameTime();
    // Caps the frame time at 0.1 s, so the figure shown does not fall below 10: a frame of 0.5 s
    // shows 10, one of 0.02 s shows 50.
    const float d = frame < 0.1f ? frame : 0.1f;
    const Color white(0xFFFFFFFFu);
    Font* font = loadingFont();
    font->drawText(Vector2<float>(0.0f, 0.0f), formatString("FPS %f", 1.0f / d), 1.0f, white);
    font->drawText(Vector2<float>(0.0f, 20.0f), "Loading...", 1.0f, white);
    mRender->renderFrame();
    // A lost device is flagged by present itself; the next frame resets it.
    mRender->present();
}

// Leaves size and offset as the caller passed them; a game overrides this to move or scale the
// scene.
void Application::adjustSceneBlit(Vector2<float>&, Vector2<float>&) {}

void Application::drawCursor(float) {}

void Application::updateSoundActivity()
{
    if (!mSound)
        return;
    // The readiness test and the gain call share one lock, so no other holder of the mutex can
    // change the device between them.
    ScopedLock lock(mSound->getMutex());
    if (mSound->isDeviceReady())
        mSound->getDevice().updateListenerGain();
}

void Application::onActivate()
{
    // Listeners are told only when the state changes, and before the new value is stored: during
    // the notification isActive() still returns false. In onDeactivate it still returns true.
    if (!isActive()) {
        if (auto* d = EngineNotificationDispatcher::getSingletonPtr())
            d->notify(NotificationEvent::ApplicationActivated);
    }
    mActive.store(true, std::memory_order_release);
    // After the store, so that a gain derived from the activity sees the new state.
    updateSoundActivity();
}

void Application::onDeactivate()
{
    if (isActive()) {
        if (auto* d = EngineNotificationDispatcher::getSingletonPtr())
            d->notify(NotificationEvent::ApplicationDeactivated);
    }
    mActive.store(false, std::memory_order_release);
    updateSoundActivity();
}

void Application::resetDevice()
{
    // Null until startAfterWindow has built the renderer, and a window message may arrive earlier.
    if (mRender)
        mRender->reset();
}

void Application::quitApplication()
{
    // exchange returns the old value, so only the first caller gets false and runs the hook. The
    // flag is set before the hook runs, so a quit raised inside it does not start it again.
    if (!mQuitNotified.exchange(true))
        onApplicationQuit();
}

void Application::shutdownEngine()
{
    // Jobs are ended first, since they may still use any manager deleted below. destroy follows
    // while the managers all exist, so the game can release what it holds in them.
    if (mJobs)
        mJobs->destroyAllJobs();
    destroy();
    mRunning = false;
    // Before the sprite managers, because the font's sprite belongs to one of them.
    releaseObject(mLoadingFont);
    if (mRender)
        mRender->releaseBatches();

    // Users go before what they use: the video player, interface, fonts, sprites and textures
    // before the renderer, and the configuration before the file system it was read through. The
    // log outlives most managers, so their destructors can still write to it. A new manager
    // belongs before the ones its destructor needs.
    releaseObject(mVideoPlayer);
    releaseObject(mVideoStreamer);
    releaseObject(mUIManager);
    delete UIFontManager::getSingletonPtr();
    releaseObject(mParticles);
    releaseObject(mSprites);
    releaseObject(mFastSprites);
    releaseObject(mTextures);
    releaseObject(mSound);
    releaseObject(mRender);
    releaseObject(mResourceGroups);
    releaseObject(mInput);
    releaseObject(mConfig);
    releaseObject(mFileSystem);
    delete TextManager::getSingletonPtr();
    releaseObject(mTimers);
    releaseObject(mJobs);
    releaseObject(mObjectFactory);
    releaseObject(mLog);
    releaseObject(mCommands);
    releaseObject(mXmlCache);
    releaseObject(mAllocators);
    releaseObject(mBenchmarker);
    delete EngineNotificationDispatcher::getSingletonPtr();
}

void Application::shutdown()
{
    // The game's hook runs while the engine is whole. std::exit then ends the process without
    // returning or unwinding the stack, so destructors of the callers' local objects do not run.
    quitApplication();
    shutdownEngine();
    std::exit(0);
}

} // namespace VX
