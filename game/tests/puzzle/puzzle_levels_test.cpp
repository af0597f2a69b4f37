// The puzzle levels of ours on the shipped content: each loads onto a field without a complaint,
// starts its chip goal and is neither won nor lost a second into play.
#include "game_elements/goal_level_support.h"

#include "game/game_field/game_elements/scene_progressive_chip_counter.h"

#include <string>

namespace {

class PuzzleLevels : public goal_test::GoalLevel
{
};

TEST_F(PuzzleLevels, EveryPuzzleLevelOfOursStartsWithItsGoalOpen)
{
    for (int stage = 1; stage <= 2; ++stage) {
        for (int level = 1; level <= 8; ++level) {
            if (stage == 1 && level == 1)
                continue; // the field's own first level
            const std::string name = "level_puzzle_" + std::to_string(stage) + "_" + std::to_string(level) + "_xml";
            SCOPED_TRACE(name);
            start(name, true, 1.0f);
            auto* chips = element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter");
            ASSERT_NE(chips, nullptr);
            EXPECT_LT(chips->getProgress(), 1.0f) << "a goal to play for";
            EXPECT_FALSE(mode->mLevelFailed);
            // Every level opens its small help window at its start: an empty one tells nothing.
            EXPECT_FALSE(mode->mHintSceneName.empty());
        }
    }
}

} // namespace
