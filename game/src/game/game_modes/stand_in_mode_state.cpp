/*
 * Moves the ready flag on and off without acquiring any resource, and requests the main menu as
 * soon as the state is available.
 */
#include "game/game_modes/stand_in_mode_state.h"

#include "game/states/state_host.h"

void StandInModeState::load()
{
    getMutex().lock();
    getMutex().unlock();
    setReady(true);
}

void StandInModeState::unload()
{
    // The destructor calls this too, so a repeated unload has to do nothing.
    if (!isReady())
        return;
    getMutex().lock();
    getMutex().unlock();
    setReady(false);
}

void StandInModeState::update(float)
{
    if (!isAvailable())
        return;
    // Asked once: the request stands until the switch starts.
    if (auto* states = StateHost::getSingletonPtr(); states && states->getPhase() == StateHost::kRunning)
        states->setState("MainMenu");
}
