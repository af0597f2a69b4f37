/*
 * Probes whether a state is usable without waiting for its mutex.
 */
#include "game/states/game_state.h"

bool IGameState::isAvailable()
{
    if (!mMutex.tryLock())
        return false;
    mMutex.unlock();
    return isReady();
}
