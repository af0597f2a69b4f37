#include "game/game_elements/goals/level_timer_text.h"

#include <cstdio>

std::string levelTimerText(float secondsLeft)
{
    // The countdown may end a frame's step below 0; a long frame must not show "00:-1".
    const int seconds = secondsLeft > 0.0f ? int(secondsLeft) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}
