#pragma once
// A game state: the logo, the main menu or a game mode. The state manager owns the states,
// runs one at a time and switches between them on a job thread.
//
// load and unload run on the switch job's thread. By convention load takes the state's mutex,
// builds everything, releases the mutex and only then sets ready; unload does nothing unless
// ready, else takes the mutex, releases everything, releases the mutex and clears ready.
// update, render, handleInput and the other operations run on the main thread. A state whose
// mutex is held or whose ready flag is clear counts as loading (isAvailable): the main thread only
// ever tries the mutex and never waits for it.
#include "core/mutex.h"

#include <atomic>
#include <string>

struct InputSnapshot;

class IGameState
{
public:
    IGameState() = default;
    virtual ~IGameState() = default;
    IGameState(const IGameState&) = delete;
    IGameState& operator=(const IGameState&) = delete;

    virtual void load() = 0;
    virtual void unload() = 0;
    virtual void update(float dt) = 0;
    virtual void render() = 0;
    virtual std::string getName() const = 0;
    // Reaches the state only in the manager's running phase.
    virtual void handleInput(const InputSnapshot&) {}
    virtual void onApplicationQuit() {}
    // The in-game menu's restart command: the mode restarts its level or variant.
    virtual void restartLevel() {}
    // After a render-device reset: redraw what lives in render targets.
    virtual void onDeviceReset() {}
    // The application was deactivated while this state runs and is available: a game mode opens
    // its in-game menu.
    virtual void pauseOnDeactivate() {}
    // The state only waits for the player when nothing happens (a menu): idle, it may be drawn at
    // a lower rate.
    virtual bool pacesWhenIdle() const { return false; }

    // Ready and the mutex free at this moment (tried and released at once).
    bool isAvailable();
    bool isReady() const { return mReady.load(std::memory_order_acquire); }
    void setReady(bool ready) { mReady.store(ready, std::memory_order_release); }
    VX::Mutex& getMutex() { return mMutex; }

private:
    std::atomic<bool> mReady{false};
    VX::Mutex mMutex{VX::Mutex::Kind::Plain};
};
