/*
 * Takes each frame's dt off the time left, stopping at exactly zero, unless locked.
 */
#include "game/game_field/game_elements/time_counter_game_element.h"

void TimeCounterGameElement::update(float dt)
{
    if (mTime > 0.0f && !mLocked)
        mTime = mTime > dt ? mTime - dt : 0.0f;
}
