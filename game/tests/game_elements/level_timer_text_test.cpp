// The level timer's minutes:seconds.
#include "game/game_elements/goals/level_timer_text.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelTimerText, WholeSecondsLeftAsMinutesAndSeconds)
{
    struct Case {
        float secondsLeft;
        const char* text;
    };
    // Fractions of a second are dropped, not rounded, so 59.999 stays at 00:59. Negative times
    // show as 00:00, and the minutes simply grow past two digits: 6000 / 60 = 100.
    const Case cases[] = {
        {90.0f, "01:30"}, {17.9f, "00:17"}, {65.0f, "01:05"}, {59.999f, "00:59"},
        {0.0f, "00:00"},  {-0.01f, "00:00"}, {-1.5f, "00:00"}, {6000.0f, "100:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelTimerText(c.secondsLeft), c.text) << c.secondsLeft;
}

} // namespace
