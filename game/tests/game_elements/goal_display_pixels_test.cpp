// The goal displays drawn by their own elements in levels of ours, off screen: what the player
// sees of each level's goals after a few moves or seconds, against its reference image.
#include "animationeditor/scene_drawing.h"

#include "goal_level_support.h"

#include <string>

namespace {

class GoalDisplayPixels : public goal_test::GoalPixels
{
};

struct Shown
{
    const char* level;
    int moves;       // made where the field's hint points
    float seconds;   // run after the moves
    const char* ref; // reference image
    const char* back = nullptr; // the back scene the level is played over, drawn under the elements
};

// Three moves left with the warning lit; a minute and a half left on the timer; a chip counter
// after two moves; the absorbing counter settled; bottles after two moves; the flurn and the
// shrinking zone after three; two counters with their mean and their total after two; the chip
// queue with its comets in flight after one; the chip pair line and the amulet bar over the goals'
// back scene; the chip counter filled by its comets after two moves (last: the levels before draw
// with the random numbers they always had).
const Shown kShown[] = {
    {"level_goal_moves_xml", 2, 0.5f, "goal_moves_three_left"},
    {"level_goal_timer_xml", 0, 30.0f, "goal_timer_ninety_seconds"},
    {"level_goal_chips_xml", 2, 0.5f, "goal_chips_two_moves"},
    {"level_goal_absorb_xml", 0, 1.0f, "goal_absorb_settled"},
    {"level_goal_behavior_xml", 2, 1.0f, "goal_bottles_two_moves"},
    {"level_goal_flurn_xml", 3, 2.0f, "goal_flurn_three_moves"},
    {"level_goal_zone_xml", 3, 2.0f, "goal_zone_three_moves"},
    {"level_goal_combined_xml", 2, 2.0f, "goal_combined_two_moves"},
    {"level_goal_queue_xml", 1, 0.3f, "goal_queue_one_move"},
    {"level_goal_pair_xml", 2, 1.5f, "goal_pair_two_moves", "goal_back_xml"},
    {"level_goal_amulet_xml", 3, 3.0f, "goal_amulet_three_moves", "goal_back_xml"},
    {"level_goal_chip_tails_xml", 2, 0.3f, "goal_chip_tails_two_moves"},
};

TEST_F(GoalDisplayPixels, EachGoalDisplayDrawsAsItsElementDrivesIt)
{
    for (const Shown& shown : kShown)
    {
        SCOPED_TRACE(shown.level);
        mode.reset();
        backScene.reset();
        if (shown.back)
        {
            ASSERT_NO_FATAL_FAILURE(useBackScene(shown.back));
        }
        ASSERT_NO_FATAL_FAILURE(start(shown.level));
        for (int i = 0; i < shown.moves; ++i)
            ASSERT_NO_FATAL_FAILURE(move());
        run(shown.seconds);
        ASSERT_FALSE(mode->mLevelFailed);
        EXPECT_TRUE(VX::test::matchesReference(shown.ref, drawnQuarter([&] {
            if (backScene)
                AE::drawScene(backScene.get());
            drawElements();
        }), 320, 240, 3));
    }
}

} // namespace
