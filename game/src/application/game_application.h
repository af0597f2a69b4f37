#pragma once
// The game's application. It starts the engine and names the window; create builds the game
// side (post-processing, the game states, the cursor) once the window and render device exist;
// every frame it fades the music and ambient levels, runs the state manager and draws the frame,
// blurred behind open windows; destroy releases the game side inside the engine shut-down.
// It listens to engine notifications: a device reset makes the current state redraw its render
// targets, a deactivation pauses a running game mode.
//
// Volumes: the fade factors multiply the current profile's music and sound volumes. A state's
// load may set the fades from the switch job's thread while the main thread advances them, so
// the fade members and updateVolumes share one lock.
// Thread: main thread, but for the fade operations.
#include "application/application.h"
#include "core/mutex.h"
#include "core/notification.h"
#include "game/states/volume_fades.h"

class GameStateManager;

namespace VX {
class Sprite;
}

// It is the states' volume fades (setMusicVolume, setAmbientVolume).
class GameApplication : public VX::Application, public VX::NotificationListenerInterface, public VolumeFades
{
public:
    // Frames longer than this advance the game by this much only.
    static constexpr float kMaxFrameTime = 0.1f;
    // A state that waits for the player (pacesWhenIdle) with no window over it and no event for
    // kIdleAfterSeconds is drawn at kIdleFramesPerSecond: its animations go on at their speed in
    // fewer frames, for a fraction of the processor. Any event brings the full rate back at once.
    static constexpr float kIdleAfterSeconds = 3.0f;
    static constexpr float kIdleFramesPerSecond = 15.0f;
    // The game's colour (deep teal, 0xAARRGGBB): the window shows it from its first appearance, the
    // start covers the screen with it until the logo, and the logo fades in from it and out to it.
    static constexpr std::uint32_t kStartColour = 0xFF0E3B43u;

    // `windowFirst`: see VX::Application.
    explicit GameApplication(bool windowFirst = false);
    ~GameApplication() override;

    // The window shows the game's colour from its first appearance.
    std::uint32_t startColour() const override { return kStartColour; }

    void update() override;
    float framePace() override;
    void render() override;
    void create() override;
    void destroy() override;
    void updateLoading() override { update(); }
    void renderLoading() override { render(); }
    void drawCursor(float scale) override;
    // Saves the profiles and the running mode; when any of those saves failed, a message box
    // tells the player in the game's words ("save_failed").
    void onApplicationQuit() override;
    void storeFullscreenSetting(bool fullscreen) override;
    void onNotification(const VX::NotificationEvent& event) override;

    // The one game application, or null (no application, or another kind).
    static GameApplication* get();
    // Advances both fades by the frame time and hands factor x profile volume to the sound
    // manager: music, ambient (with the sound volume), then sounds.
    void updateVolumes() override;
    // Opens a running game mode's in-game menu; nothing for the logo, the main menu or a state
    // that is loading.
    void pauseRunningMode();

    float getMusicVolume() const;
    // Where the music fade is heading.
    float getMusicTarget() const override;
    float getAmbientVolume() const;
    GameStateManager* getStateManager() const { return mStateManager; }

protected:
    // The window's title, from the texts.
    void onEngineStarted() override;

private:
    struct Fade
    {
        float volume;
        float target;
        float speed = 0.0f;
        void set(float newTarget, float seconds);
        void advance(float dt);
    };
    void fade(Fade GameApplication::*which, float target, float seconds);
    void fadeMusic(float target, float seconds) override { fade(&GameApplication::mMusic, target, seconds); }
    void fadeAmbient(float target, float seconds) override { fade(&GameApplication::mAmbient, target, seconds); }
    // Under the fade lock.
    void applyVolumes();
    static float frameTime();

    GameStateManager* mStateManager = nullptr;
    VX::Sprite* mCursor = nullptr;
    mutable VX::Mutex mFadeMutex;
    Fade mMusic{1.0f, 1.0f};
    Fade mAmbient{0.0f, 0.0f};
};
