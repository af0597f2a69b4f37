#pragma once
// The machine of game states. It owns every state, runs one (the current state) and switches
// between them: the shade covers the screen while the old state keeps updating without input, a
// job thread unloads the old state and loads the new one while the loading scene shows, and the
// shade uncovers the new state, which gets input again once the sequence has ended.
//
// Phases: 0 running (the only phase in which a state gets input), 6 fading out, 1 revealing the
// loading scene, 2 waiting until the state is loaded, 3 covering the loading scene, 4 revealing
// the state. Until the logo sequence turns shaded transitions on, a switch shows neither shade
// nor loading scene (6 -> 2 -> 0): the screen shows the game's start colour instead. A running
// state that turns unready (its mutex held or its ready flag clear) goes through the loading
// scene again until it is ready.
//
// The manager also owns the delayed-task queue, the shade, the main-menu theme and a queue of
// render targets released after each frame's drawing.
//
// Threads: everything runs on the main thread except switchStates (the switch job), the main
// theme's start and stop, which a state's load may call from the job thread, and the queueing of
// render targets, which its unload may call (the theme members and the queue have their own
// locks; the task queue and the application's fades lock themselves). A new switch job starts
// only after the previous one has returned, and a switch counts as done only once its job has
// returned, so a state is never unloaded and loaded by two jobs at once.
// Errors: an unknown state name is ignored; a missing shade configuration or loading scene
// leaves that part undrawn.
#include "application/loading_scene.h"
#include "application/post_processing/frame_source.h"
#include "core/mutex.h"
#include "core/singleton.h"
#include "game/services/task_manager.h"
#include "game/states/input_snapshot.h"
#include "game/states/shadow_effect.h"
#include "game/states/state_host.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IGameState;
class StartableMode;

namespace VX {
class RenderTarget;
class Sprite;
}

// While it lives it is the post-processing's frame source and the states' host (its phases are
// the host's).
class GameStateManager : public VX::Singleton<GameStateManager>, public StateHost, public FrameSource
{
public:
    using VX::Singleton<GameStateManager>::getSingleton;
    using VX::Singleton<GameStateManager>::getSingletonPtr;

    // Builds the task queue, the loading scene, the shade, the "setState" command and the six
    // states, and requests the logo state.
    GameStateManager();
    // Deletes every state, the queue, the shade and the loading scene; stops a playing theme.
    ~GameStateManager() override;
    GameStateManager(const GameStateManager&) = delete;
    GameStateManager& operator=(const GameStateManager&) = delete;

    // Requests a switch to the state registered under the name; unknown names are ignored. A
    // second request before the switch starts replaces the first; the current state's own name
    // reloads it.
    void setState(std::string name) override;
    // Takes ownership and answers true, unless the state's name is taken: the caller keeps it.
    bool registerState(IGameState* state);
    void update(float dt);
    // The loading scene while switching, else the current state and the UI; then the shade,
    // then the release of the queued render targets.
    void render();
    // Hands the frame's input to the current state when it is available.
    void dispatchInput();
    // The frame source: render(); the current state's onDeviceReset when it is available.
    void renderFrame() override { render(); }
    void resetDevice() override;

    // The main-menu theme: music and ambient fade out for a second, then the loop starts and
    // they fade back in. Twice is once; stopping without a start does nothing.
    void playMainTheme() override;
    void stopMainTheme() override;

    // Targets no longer needed (owned from here); destroyed after this frame's drawing. Any
    // thread may queue (a state's unload runs on the switch job); the release runs on the main
    // thread, and a target queued during a release waits for the next one.
    void queueRenderTargetRelease(VX::RenderTarget* target) override;
    void releaseRenderTargets();

    IGameState* getCurrentState() const override { return mCurrent; }
    IGameState* getRequestedState() const { return mRequested; }
    IGameState* getState(const std::string& name) const;
    // The table of modes the menu starts by name, filled at construction; null for another name.
    StartableMode* getMode(const std::string& name) const override;
    TaskManager* getTaskManager() const override { return mTasks.get(); }
    ShadowEffect* getShade() const { return mShade.get(); }
    int getPhase() const override { return mPhase; }
    bool isSwitching() const override { return mSwitching; }
    bool hasShadedTransitions() const { return mShadedTransitions; }
    void setShadedTransitions(bool on) override { mShadedTransitions = on; }
    const InputSnapshot& getInputSnapshot() const override { return mInput; }
    bool isThemeRequested() const;
    bool isThemePlaying() const;

private:
    // The switch job: the old state's unload, the particle caches, the new state's load.
    void switchStates();
    bool shadeDone() const { return !mShade->isRunning(); }
    static void playMainThemeRes(GameStateManager* manager);
    static void removeMainThemeRes(GameStateManager* manager);
    void unloadTheme();

    std::unique_ptr<TaskManager> mTasks;
    LoadingScene mLoadingScene;
    std::unique_ptr<ShadowEffect> mShade;
    InputSnapshot mInput;
    std::map<std::string, IGameState*> mStates;
    std::map<std::string, StartableMode*> mModes;
    IGameState* mRequested = nullptr;
    IGameState* mCurrent = nullptr;
    IGameState* mPrevious = nullptr;
    bool mSwitching = false;
    int mPhase = kRunning;
    // Switch jobs started and not yet returned.
    std::atomic<int> mSwitchJobs{0};
    bool mShadedTransitions = false;

    // The game's start colour over the whole screen, drawn while a switch shows no shade.
    VX::Sprite* mStartCover = nullptr;
    // The current state has had input since its switch ended; the first time is logged
    // ("<name> takes input"), which is how the start benchmark sees the menu ready.
    bool mInputLogged = false;

    mutable VX::Mutex mThemeMutex;
    int mThemeSound = 0;
    bool mThemePlaying = false;
    bool mThemeRequested = false;

    VX::Mutex mReleasedMutex;
    std::vector<VX::RenderTarget*> mReleasedTargets;
};
