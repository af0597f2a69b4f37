// The puzzle levels on the shipped content: each loads onto a field without a complaint, starts its
// chip goal and is neither won nor lost a second into play. A level without a goal never ends.
#include "game_elements/goal_level_support.h"

#include "game/game_field/field_random.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "test_sweeps.h"

#include <cstdint>
#include <span>
#include <string>

namespace {

class PuzzleLevels : public goal_test::GoalLevel
{
};

TEST_F(PuzzleLevels, EveryPuzzleLevelStartsWithItsGoalOpen)
{
    for (int stage = 1; stage <= 2; ++stage) {
        for (int level = 1; level <= 8; ++level) {
            const std::string name = "level_puzzle_" + std::to_string(stage) + "_" + std::to_string(level) + "_xml";
            SCOPED_TRACE(name);
            // The chips falling in at the start break lines that count for the goal: on no board of
            // these may they reach it before the player's first move. Thinned (test_sweeps.h), each
            // level starts on the first board: the other boards are the plain build's verdict.
            constexpr std::uint32_t kBoards[] = {20261214u, 7u, 424242u};
            const std::size_t boards = VX::test::sweepRounds(std::size(kBoards), std::size_t(1));
            for (const std::uint32_t seed : std::span(kBoards).first(boards)) {
                SCOPED_TRACE(seed);
                FieldRandom::useFixedSeed(seed);
                start(name);
                auto* chips = element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter");
                ASSERT_NE(chips, nullptr);
                EXPECT_LT(chips->getProgress(), 1.0f) << "a goal to play for";
                EXPECT_FALSE(mode->mLevelFailed);
                // Every level opens its small help window at its start: an empty one tells nothing.
                EXPECT_FALSE(mode->mHintSceneName.empty());
            }
        }
    }
}

} // namespace
