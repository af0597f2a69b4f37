#pragma once
// The field objects played on levels of ours (goal_level_support.h) by the plain player of
// plain_player.h: besides the field's hint, a player who aims.
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/game_field.h"

#include "aimed_actions.h"
#include "goal_level_support.h"
#include "plain_player.h"
#include "test_sanitizer.h"
#include "test_sweeps.h"

#include <cstdint>
#include <functional>
#include <string>

namespace field_object_test {

// The sanitizer build plays each level on one board: it looks for faults in the code the level
// reaches, which one board finds as well as two; the verdicts over both boards are the plain build's.
#ifdef VX_TEST_ASAN
constexpr std::uint32_t kLevelSeeds[] = {20261215u};
#else
constexpr std::uint32_t kLevelSeeds[] = {20261215u, 11u};
#endif

class FieldObjectLevel : public goal_test::GoalLevel
{
protected:
    // The plain player's move (plain_player.h), then `settle` seconds: 4 let every chain reaction
    // settle.
    void plainMove(float settle = 4.0f)
    {
        ASSERT_TRUE(field_object_test::plainMove(*field, *elements(), [this](float seconds) { run(seconds); }, settle))
            << "no move left on the board";
    }
    // The aimed swap (the hint's when nothing wanted lies in a line), then the chain reactions.
    void aimedMove(const Wanted& wanted)
    {
        if (!AimedSwap(*field)(wanted))
        {
            ASSERT_NO_FATAL_FAILURE(move());
            return;
        }
        run(4.0f);
    }
    // A slot level on the goal levels' boards (kLevelSeeds): the plain player (the hint's move) fills its chip
    // goal, and a player who aims (`aim`, one move) wins it whole, each using at least half of the
    // level's moves and no more than all; `state` tells the failure what the kind has done.
    // Thinned (test_sweeps.h), only the aiming player plays: the plain player's win is a verdict on
    // the level, the plain build's, and it plays these levels to their win under the plain player's
    // own test (level_goals_test.cpp) there too.
    void wonInTheSecondHalfOfItsMoves(const std::string& level, const std::function<void()>& aim,
                                      const std::function<std::string()>& state)
    {
        for (const std::uint32_t seed : kLevelSeeds)
        {
            SCOPED_TRACE(seed);
            FieldRandom::useFixedSeed(seed);
            ASSERT_NO_FATAL_FAILURE(start(level));
            auto* chips = element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter");
            auto* limit = element<ActionsCounterGameElement>("ActionsCounterGameElement");
            ASSERT_TRUE(chips && limit);
            const int allowed = limit->mActionsCount;
            int moves = 0;
            if (!VX::test::kThinSweeps)
            {
                for (; chips->getProgress() < 1.0f && !mode->mLevelFailed && moves < allowed + 2; ++moves)
                    ASSERT_NO_FATAL_FAILURE(move());
                EXPECT_FALSE(mode->mLevelFailed) << "the plain player, after " << moves << " moves";
                EXPECT_GE(moves * 2, allowed) << "the plain player filled the chip goal in " << moves;

                FieldRandom::useFixedSeed(seed);
                ASSERT_NO_FATAL_FAILURE(start(level));
            }
            goal->progress = 1.0f;
            chips = element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter");
            moves = 0;
            for (; !field->isLevelCompleted() && !mode->mLevelFailed && moves < allowed + 2; ++moves)
                ASSERT_NO_FATAL_FAILURE(aim());
            EXPECT_TRUE(field->isLevelCompleted() && !mode->mLevelFailed)
                << "the aiming player, after " << moves << " moves, " << state() << ", chips " << chips->getProgress();
            EXPECT_GE(moves * 2, allowed) << "the aiming player won in " << moves;
        }
    }
    // Started with the level's own elements deciding, its move limit down to `left`, then the
    // hint's moves until the level is lost.
    void playOutTheMoves(const std::string& level, int left)
    {
        ASSERT_NO_FATAL_FAILURE(start(level));
        goal->progress = 1.0f;
        auto* limit = element<ActionsCounterGameElement>("ActionsCounterGameElement");
        ASSERT_NE(limit, nullptr);
        limit->mActionsCount = left;
        for (int i = 0; i < left + 2 && !mode->mLevelFailed; ++i)
            ASSERT_NO_FATAL_FAILURE(move());
        EXPECT_TRUE(mode->mLevelFailed);
    }
};

} // namespace field_object_test
