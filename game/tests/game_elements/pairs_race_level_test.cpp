// The pairs race on its level of ours, played headless with scripted moves: a player who pairs
// each move with the one before wins (also across a save, after which the moves still count), one
// who waits sees the gauge warn and fill and loses; the quest's level 2-6, which brings the race
// in, is won for real by a player who aims at pairs of the colours its chip goal counts, its panel
// counting the pairs made of those asked; and the race
// drawn off screen with its first slot filled.
#include "game/game_elements/arcade/puzzle_chip_paires.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/string_utils.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "aimed_actions.h"
#include "puzzle_level_support.h"

namespace {

using puzzle_test::PlannedSwap;

constexpr const char* kLevel = "level_arcade_pairs_race_xml";
// Seconds after a swap before the next, as the plain player waits: a large match's fire rush holds
// the field a while.
constexpr float kSettle = 4.0f;

// The swaps a pairing player takes: a line of the colours the plain player aims at (the waiting
// slot's partner, else the chip goal's), preferring one the board offers twice over so that the
// next move can pair it; any line when none of those is offered.
template <class Fixture>
bool pairNext(Fixture& test, const PuzzleChipPaires& race)
{
    const std::vector<int> colours = field_object_test::raceColours(race);
    auto counted = [&](int group) {
        return colours.empty() || std::find(colours.begin(), colours.end(), group) != colours.end();
    };
    const std::vector<PlannedSwap> all = test.swaps();
    auto offeredTwice = [&](int group) {
        int swaps = 0;
        for (const PlannedSwap& s : all)
            swaps += s.group == group;
        return swaps >= 4; // each swap is listed both ways round
    };
    return test.moveWhere([&](const PlannedSwap& s) { return counted(s.group) && offeredTwice(s.group); }, true, kSettle) ||
           test.moveWhere([&](const PlannedSwap& s) { return counted(s.group); }, true, kSettle) ||
           test.moveWhere([](const PlannedSwap&) { return true; }, true, kSettle);
}

class PairsRaceLevel : public puzzle_test::PuzzleLevel
{
protected:
    int movesLeft() const
    {
        auto* limit = element<ActionsCounterGameElement>("ActionsCounterGameElement");
        return limit ? limit->mActionsCount : -1;
    }
};

TEST_F(PairsRaceLevel, PairedMovesWinTheLevelAlsoAcrossASave)
{
    PuzzleChipPaires* pairs = playing<PuzzleChipPaires>(kLevel, "PuzzleChipPaires");
    ASSERT_NE(pairs, nullptr);
    ASSERT_NE(pairs->mFirstSlot, nullptr);
    ASSERT_NE(pairs->mSecondSlot, nullptr);
    EXPECT_FALSE(pairs->mStarting) << "the start is over once the field settled";
    EXPECT_TRUE(mode->mPlaying);
    EXPECT_EQ(pairs->mTarget, 6);

    for (int i = 0; i < 12 && pairs->mPairs < 2; ++i)
        ASSERT_TRUE(pairNext(*this, *pairs)) << "no move on the board";
    ASSERT_EQ(pairs->mPairs, 2);
    EXPECT_FLOAT_EQ(pairs->getProgress(), 2.0f / 6.0f);
    EXPECT_LT(pairs->mGauge->mTargetValue, 0.5f) << "the pairs beat the rise";

    // The loaded race goes on with its pairs and gauge, the field running, and still hears the
    // moves.
    const int left = movesLeft();
    const float gauge = pairs->mGauge->mTargetValue;
    pairs = playing<PuzzleChipPaires>(kLevel, "PuzzleChipPaires", true);
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(movesLeft(), left);
    EXPECT_EQ(pairs->mPairs, 2);
    EXPECT_NEAR(pairs->mGauge->mTargetValue, gauge, 0.05f);
    EXPECT_TRUE(pairs->mTrigger->mActive);
    EXPECT_FALSE(pairs->mStarting);
    EXPECT_TRUE(mode->mPlaying);
    EXPECT_FALSE(mode->mPaused) << "the load leaves the field running";

    int moves = 0;
    for (; moves < 30 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
        ASSERT_TRUE(pairNext(*this, *pairs)) << "no move on the board";
    run(1.0f);
    EXPECT_EQ(pairs->mPairs, 6) << "after " << moves << " moves";
    EXPECT_TRUE(mode->isLevelGoalReached());
    EXPECT_FALSE(mode->mLevelFailed);
}

TEST_F(PairsRaceLevel, WithoutPairsTheGaugeWarnsThenFillsAndTheLevelIsLost)
{
    PuzzleChipPaires* pairs = playing<PuzzleChipPaires>(kLevel, "PuzzleChipPaires");
    ASSERT_NE(pairs, nullptr);
    ASSERT_NE(pairs->mWarningScene, nullptr);
    EXPECT_FALSE(pairs->mWarningScene->isEnabled());
    // A fiftieth every two seconds from half full: four fifths after fifteen rises, or sixteen as
    // the sum of fiftieths falls just short.
    for (int i = 0; i < 40 * 60 && pairs->mGauge->mTargetValue < 0.8f - 1e-4f; ++i)
        frame();
    EXPECT_FALSE(pairs->mWarningScene->isEnabled()) << "not below four fifths";
    for (int i = 0; i < 3 * 60 && pairs->mGauge->mTargetValue < PuzzleChipPaires::kWarningLevel; ++i)
        frame();
    run(0.1f);
    EXPECT_TRUE(pairs->mWarningScene->isEnabled());
    EXPECT_FALSE(mode->mLevelFailed);
    for (int i = 0; i < 60 * 60 && !mode->mLevelFailed; ++i)
        frame();
    EXPECT_TRUE(mode->mLevelFailed);
    EXPECT_EQ(mode->mLevelFailReason, 0);
    EXPECT_GE(pairs->mGauge->mValue, 1.0f);
    EXPECT_EQ(pairs->mPairs, 0);
}

// The level that brings the race in (the quest's episode 2, level 6) asks five pairs and fifty chips
// of its first and third colours in thirty moves: a player pairing those colours wins it on both
// boards with the first star.
TEST_F(PairsRaceLevel, QuestLevelTwoSixIsWonByPairingItsColours)
{
    for (const std::uint32_t seed : {20261215u, 11u})
    {
        SCOPED_TRACE(seed);
        FieldRandom::useFixedSeed(seed);
        PuzzleChipPaires* pairs = playing<PuzzleChipPaires>("level_quest_2_6_xml", "PuzzleChipPaires");
        ASSERT_NE(pairs, nullptr);
        EXPECT_EQ(mode->mHintSceneName, "level_hint_pairs_race_xml");
        auto* chips = element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter");
        ASSERT_NE(chips, nullptr);
        // The panel counts the pairs made of the five asked.
        const auto* count = dynamic_cast<const AE::TextSceneNode*>(AE::findNode(pairs->mScene, "count"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(VX::toNarrow(count->getText()), "0/5");
        int moves = 0;
        for (; moves < 30 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves) {
            ASSERT_TRUE(pairNext(*this, *pairs)) << "no move on the board";
            EXPECT_EQ(VX::toNarrow(count->getText()), std::to_string(std::min(pairs->mPairs, 5)) + "/5");
        }
        run(8.0f); // the moves left fly into points
        EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves, pairs " << pairs->mPairs << ", chips "
                                               << chips->getProgress();
        EXPECT_FALSE(mode->mLevelFailed);
        EXPECT_GE(field->mGamePoints, 1150u);
    }
}

class PairsRacePixels : public puzzle_test::PuzzlePixels
{
};

// The gauge a little over half full, the first slot showing the colour of the move just made, the
// second an empty socket.
TEST_F(PairsRacePixels, TheGaugeWithTheFirstSlotFilled)
{
    ASSERT_NO_FATAL_FAILURE(start(kLevel));
    auto* pairs = element<PuzzleChipPaires>("PuzzleChipPaires");
    ASSERT_NE(pairs, nullptr);
    ASSERT_TRUE(moveWhere([](const PlannedSwap& s) { return s.group == 3; }, false, 1.0f));
    ASSERT_EQ(pairs->mFirstGroup, 3);
    ASSERT_EQ(pairs->mSecondGroup, -1);
    EXPECT_TRUE(VX::test::matchesReference("pairs_race", drawnQuarter([&] {
        mode->mGameField->draw();
        drawElements();
    }), 320, 240, 3));
}

} // namespace
