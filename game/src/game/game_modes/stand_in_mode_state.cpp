#include "game/game_modes/stand_in_mode_state.h"

#include "application/game_state_manager.h"

void StandInModeState::load()
{
    getMutex().lock();
    getMutex().unlock();
    setReady(true);
}

void StandInModeState::unload()
{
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
    if (auto* states = GameStateManager::getSingletonPtr(); states && states->getPhase() == GameStateManager::kRunning)
        states->setState("MainMenu");
}
