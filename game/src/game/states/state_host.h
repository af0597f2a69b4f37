#pragma once
// What the states, their parts and the windows ask of the machine that runs the states: a switch
// to another state by name, the modes the menu starts, the running state and the switch's phase,
// the delayed-task queue, the main-menu theme, the release of render targets after the frame and
// the frame's input. They know it only through this interface, never the state manager's class.
// The state manager implements it and is the one instance while it lives (VX::Singleton:
// getSingleton raises "Singleton not initialized" without one, getSingletonPtr answers null).
// Threads: the main thread, but for the theme's start and stop and the release queue, which a
// state's load or unload may call from the switch job.
#include "core/singleton.h"
#include "game/states/input_snapshot.h"

#include <string>

class IGameState;
class StartableMode;
class TaskManager;

namespace VX {
class RenderTarget;
}

class StateHost : public VX::Singleton<StateHost>
{
public:
    // The switch's phases; a state gets input only while running (game_state_manager.h).
    enum Phase
    {
        kRunning = 0,
        kRevealingLoading = 1,
        kWaiting = 2,
        kCoveringLoading = 3,
        kRevealingState = 4,
        kFadingOut = 6,
    };

    // Requests a switch to the state registered under the name; unknown names are ignored. A
    // second request before the switch starts replaces the first; the current state's own name
    // reloads it.
    virtual void setState(std::string name) = 0;
    // The mode the menu starts under that name, or null; owned by the host.
    virtual StartableMode* getMode(const std::string& name) const = 0;
    // The running state, null before the first switch; owned by the host.
    virtual IGameState* getCurrentState() const = 0;
    virtual int getPhase() const = 0;
    // From a switch's start until the new state is shown.
    virtual bool isSwitching() const = 0;
    // Whether switches show the shade and the loading scene; off until the logo sequence ends.
    virtual void setShadedTransitions(bool on) = 0;
    // The delayed-task queue, owned by the host.
    virtual TaskManager* getTaskManager() const = 0;
    // The main-menu theme: twice is once; stopping without a start does nothing.
    virtual void playMainTheme() = 0;
    virtual void stopMainTheme() = 0;
    // Takes the target (owned from here) and destroys it after this frame's drawing.
    virtual void queueRenderTargetRelease(VX::RenderTarget* target) = 0;
    // The input of this frame.
    virtual const InputSnapshot& getInputSnapshot() const = 0;

protected:
    StateHost() = default;
};
