#pragma once
// The arcade games' test levels on the shipped content: as the goal levels, and played on after a
// save was loaded into a level started without playing.
#include "goal_level_support.h"

#include <algorithm>

namespace arcade_test {

class ArcadeLevel : public goal_test::GoalLevel
{
protected:
    // The field fades in until the elements are switched on, then settles for `seconds`.
    void playOn(float seconds = 4.0f)
    {
        for (int i = 0; i < 600 && !elements()->mActivated; ++i)
        {
            mode->mGamefieldAlpha = std::min(1.0f, mode->mGamefieldAlpha + 2.0f * goal_test::kFrame);
            frame();
        }
        ASSERT_TRUE(elements()->mActivated);
        run(seconds);
    }
};

} // namespace arcade_test
