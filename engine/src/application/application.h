#pragma once
// The engine's application: its constructor installs the crash handler and starts the engine
// (every manager in a fixed order; at the program's start, in two steps around the window), it
// owns the main window's record, creates the render and input devices once the window exists, runs
// the frame tick that the message loop calls, follows the window's activity, and tears the engine
// down in a fixed order. The game derives from it and fills the virtual operations.
//
// Leaving: every way out (closing the window, the quit request, the "shutdown" command) passes
// through quitApplication, which runs the game's onApplicationQuit exactly once before the
// engine is shut down.
//
// Thread: main thread. The active flag is read by other threads (sound, video) and is atomic.
#include "application/window_host.h"
#include "core/application_host.h"
#include "core/vector2.h"
#include "render/render_host.h"
#include "platform/window_info.h"
#include "video/video_host.h"

#include <atomic>
#include <string>

namespace VX {

class Benchmarker;
class ConfigManager;
class EngineAllocators;
class FastSprite;
class FileSystem;
class Font;
class SoundManager;
class InputManager;
class JobManager;
class LexBindedFunctionManager;
class LogSystem;
class ObjectFactory;
class ParticleSystem;
class RenderSystem;
class Sprite;
template <class T>
class SpriteManager;
class TextureManager;
class ResourceGroupManager;
class TimerManager;
class UIFontManager;
class UIManager;
class VideoPlayer;
class VideoSurfaceStreamer;
class XmlCachedFilesManager;

class Application : public WindowHost, public RenderHost
{
public:
    // `windowFirst` (the program's start): only what the window needs starts here (the log, the
    // archive's table, the configuration); startAfterWindow starts the rest once the window shows
    // its colour, and the sound device opens at the end of createDevice. Otherwise (harnesses
    // without a window) the whole engine starts here, the sound device with it.
    explicit Application(bool windowFirst = false);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The game's per-frame work; the base does nothing but draw its loading screen.
    virtual void update() {}
    virtual void render() {}
    virtual void create() {}
    virtual void destroy() {}
    virtual void updateLoading() {}
    virtual void renderLoading();
    // Called by the render system at the end of every frame, around the scene blit.
    void adjustSceneBlit(Vector2<float>& size, Vector2<float>& offset) override;
    void drawCursor(float scale) override;
    // The game shell's save-on-exit. Run through quitApplication only.
    virtual void onApplicationQuit() {}
    // The wanted display mode goes into the current profile; the base keeps nothing.
    void storeFullscreenSetting(bool) override {}

    // The rest of the engine: jobs, the frame clock, every manager, the file locations, the texts;
    // then onEngineStarted. Once only; createDevice calls it if nobody has.
    void startAfterWindow();
    bool engineStarted() const { return mEngineStarted; }

    // After the window exists: the render device and its first frame (a plain one of startColour),
    // the distortion shader, the input devices.
    // With the sound device left until the window shows (see Application(bool)), opens it last.
    void createDevice();
    // One frame's update; nothing unless running and active.
    void tick() override;
    // Until the next frame of a paced scene is due: framePace after the last tick's start.
    int frameWaitMilliseconds() override;
    void noteEvent() override;
    // Seconds between frames the game wants now; 0 (the base) runs every frame at once.
    virtual float framePace() { return 0.0f; }
    // Seconds since the loop last took an event, or since the start.
    double secondsSinceEvent() const;
    // One frame's drawing: loading screen while a job runs, else the movie, else the game.
    void renderFrame() override;
    void paint() override;
    void onActivate() override;
    void onDeactivate() override;
    void resetDevice() override;
    // Runs onApplicationQuit the first time only; every exit path calls it.
    void quitApplication() override;
    // Joins the jobs, runs destroy, and deletes every manager in the fixed order.
    void shutdownEngine();
    // The "shutdown" command: the game saves, the engine shuts down, the process ends with 0.
    [[noreturn]] void shutdown();

    bool isRunning() const override { return mRunning; }
    void setRunning(bool running) override { mRunning = running; }
    bool isActive() const override { return mActive.load(std::memory_order_acquire); }
    bool isQuitRequested() const override { return mQuitRequested; }
    void requestQuit() { mQuitRequested = true; }

    WindowInfo& getWindowInfo() override { return *mWindowInfo; }
    const std::string& getTitle() const override { return mTitle; }
    void setTitle(const std::string& title) { mTitle = title; }
    void getWindowConfig(IntPair& renderSize, std::int32_t& fitType, float& minimalAspect) override;

    InputManager* getInputManager() const { return mInput; }
    JobManager* getJobManager() const { return mJobs; }
    ConfigManager* getConfigManager() const { return mConfig; }
    FileSystem* getFileSystem() const { return mFileSystem; }
    SoundManager* getSoundManager() const { return mSound; }
    RenderSystem* getRenderSystem() const { return mRender; }
    VideoPlayer* getVideoPlayer() const { return mVideoPlayer; }
    TimerManager* getTimerManager() const { return mTimers; }
    LexBindedFunctionManager* getCommandRegistry() const { return mCommands; }

protected:
    void startForWindow();
    // The game's part of the engine's start, once the texts are read (main thread).
    virtual void onEngineStarted() {}
    // A movie is playing: it replaces the game's update and drawing.
    bool moviePlays() const;
    // Sets the configuration's vertex-format word. A loading font built before is built again at
    // its next use, so that its sprite's vertices have the layout the renderer now reads (the word
    // sets the vertex stride).
    void setVertexFormat(std::uint32_t word);
    // The loading screen's font, built at its first use: after the first picture, and once in the
    // format the game sets after the engine's start. Never null.
    Font* loadingFont();

    std::string mTitle;
    std::atomic<bool> mActive{false};
    bool mRunning = false;
    bool mQuitRequested = false;
    WindowInfo* mWindowInfo = nullptr;
    ConfigManager* mConfig = nullptr;
    RenderSystem* mRender = nullptr;
    SpriteManager<Sprite>* mSprites = nullptr;
    SpriteManager<FastSprite>* mFastSprites = nullptr;
    FileSystem* mFileSystem = nullptr;
    TextureManager* mTextures = nullptr;
    LogSystem* mLog = nullptr;
    TimerManager* mTimers = nullptr;
    InputManager* mInput = nullptr;
    ObjectFactory* mObjectFactory = nullptr;
    JobManager* mJobs = nullptr;
    ResourceGroupManager* mResourceGroups = nullptr;
    ParticleSystem* mParticles = nullptr;
    LexBindedFunctionManager* mCommands = nullptr;
    SoundManager* mSound = nullptr;
    bool mWindowFirst = false;
    bool mEngineStarted = false;
    XmlCachedFilesManager* mXmlCache = nullptr;
    Font* mLoadingFont = nullptr;
    // The performance counter at the last event the loop took (0: none yet; the start counts).
    std::int64_t mLastEventCounter = 0;
    UIManager* mUIManager = nullptr;
    VideoSurfaceStreamer* mVideoStreamer = nullptr;
    VideoPlayer* mVideoPlayer = nullptr;
    EngineAllocators* mAllocators = nullptr;
    Benchmarker* mBenchmarker = nullptr;

private:
    // What the layers below ask of the application: the client size and the activity (core), the
    // movie player's pointer (video). A member of its own, so that its answers hold while a derived
    // game is torn down and other threads still ask.
    class LayerHost final : public ApplicationHost, public VideoHost
    {
    public:
        explicit LayerHost(Application& application) : mApplication(application) {}
        void getClientSize(std::uint32_t& width, std::uint32_t& height) const override;
        bool isActive() const override;
        bool getPointer(PointerState& state) override;
        void storeVirtualMouse(std::int32_t x, std::int32_t y) override;

    private:
        Application& mApplication;
    };

    void updateSoundActivity();

    std::atomic<bool> mQuitNotified{false};
    LayerHost mLayerHost{*this};
};

} // namespace VX

// The one application object, set by the program's entry.
extern VX::Application* gApplication;
