// The fire levels of ours played headless on the shipped content: the fire and its countdown are
// caught to their goals, the moves run out on a fire left alone, the firefly puzzle and the chip
// fire array are caught to theirs, and a save in the middle still hears every fire. The pictures
// show a fire mid-hop beside the countdown's timer bar, and the fireflies of the puzzle levels.
#include "animationeditor/scene_node.h"
#include "game/game_elements/arcade/chip_attacker_game_element.h"
#include "game/game_elements/arcade/chip_fire_game_element.h"
#include "game/game_elements/arcade/firefly_puzzle.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/tails/sin_wave_ribbon.h"

#include "arcade_level_support.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kFireLevel = "level_arcade_fire_xml";
constexpr const char* kFireflyLevel = "level_arcade_firefly_puzzle_xml";

class FireLevel : public arcade_test::ArcadeLevel
{
protected:
    ChipFireCountDownGameElement* countdown() const
    {
        for (const auto& e : elements()->elements())
            if (auto* found = dynamic_cast<ChipFireCountDownGameElement*>(e.get()))
                return found;
        return nullptr;
    }
    ChipFireGameElement* plainFire() const
    {
        for (const auto& e : elements()->elements())
            if (auto* found = dynamic_cast<ChipFireGameElement*>(e.get()); found && !dynamic_cast<ChipFireCountDownGameElement*>(found))
                return found;
        return nullptr;
    }
    // A bomb's worth: the chip under the fire goes, as a player's blast would take it.
    void catchFire(ChipFireGameElement& element)
    {
        ASSERT_NE(element.mChip, nullptr);
        field->destroyChip(element.mChip, true, false);
        run(1.0f);
    }
    void catchFirefly(FireflyRow& row)
    {
        for (const auto& fire : row.mFlock.mFireOnChipList)
            if (fire->mActive && fire->mChip && !fire->mChip->mDestroyed)
            {
                field->destroyChip(fire->mChip, true, false);
                run(1.0f);
                return;
            }
        FAIL() << "no firefly on a chip";
    }
};

TEST_F(FireLevel, TheFireAndItsCountdownAreCaughtToTheirGoals)
{
    ASSERT_NO_FATAL_FAILURE(start(kFireLevel));
    ChipFireGameElement* plain = plainFire();
    ChipFireCountDownGameElement* counting = countdown();
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(counting, nullptr);
    ASSERT_NE(counting->mCountTextNode, nullptr);
    ASSERT_NE(counting->mTimerScene->getScene(), nullptr);
    EXPECT_TRUE(plain->mTail->isArrived()) << "flown in while the level settled";
    EXPECT_EQ(plain->mFireScene->getPosition(), plain->chipPoint(*plain->mChip));

    // A move that spares the countdown's fire takes a count off its badge.
    const int before = counting->mCountsLeft;
    Chip* onCountdown = counting->mChip;
    ASSERT_NO_FATAL_FAILURE(move());
    if (counting->mChip == onCountdown)
    {
        EXPECT_EQ(counting->mCountsLeft, before - 1);
    }

    // Each catch counts a third (a move above may have caught one already).
    for (int i = 0; i < 3 && plain->getProgress() < 1.0f; ++i)
    {
        const float progress = plain->getProgress();
        ASSERT_NO_FATAL_FAILURE(catchFire(*plain));
        EXPECT_NEAR(plain->getProgress(), progress + 1.0f / 3.0f, 1e-5f);
    }
    EXPECT_GE(plain->getProgress(), 1.0f);
    const int steps = counting->mStartSteps;
    const int left = counting->mCountsLeft;
    ASSERT_NO_FATAL_FAILURE(catchFire(*counting));
    EXPECT_EQ(counting->mStartSteps, steps - (left + 1)) << "each count left is a step more";
    ASSERT_NO_FATAL_FAILURE(catchFire(*counting));
    EXPECT_LE(counting->mStartSteps, 0);
    EXPECT_FLOAT_EQ(counting->getProgress(), 1.0f);
    goal->progress = 1.0f;
    EXPECT_TRUE(mode->isLevelGoalReached());
}

TEST_F(FireLevel, TheMovesRunOutWhileAFireIsShortOfItsGoal)
{
    ASSERT_NO_FATAL_FAILURE(start(kFireLevel));
    goal->progress = 1.0f;
    for (int i = 0; i < 20 && !mode->mLevelFailed; ++i)
        ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_TRUE(mode->mLevelFailed);
    EXPECT_LT(std::min(plainFire()->getProgress(), countdown()->getProgress()), 1.0f) << "lost while a fire is short";
}

TEST_F(FireLevel, AfterASaveMidLevelEveryFireStillHearsItsChip)
{
    ASSERT_NO_FATAL_FAILURE(start(kFireLevel));
    ASSERT_NO_FATAL_FAILURE(catchFire(*plainFire()));
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kFireLevel));
    run(2.0f);
    ASSERT_NO_FATAL_FAILURE(catchFire(*plainFire()));
    EXPECT_NEAR(plainFire()->getProgress(), 2.0f / 3.0f, 1e-6f) << "the catch before the save counts too";
    ASSERT_NO_FATAL_FAILURE(catchFire(*countdown()));
    EXPECT_EQ(countdown()->mStartSteps, 2);
}

TEST_F(FireLevel, TheFireflyPuzzleAndTheFireArrayAreCaughtToTheirGoalsAndSurviveASave)
{
    ASSERT_NO_FATAL_FAILURE(start(kFireflyLevel));
    auto* puzzle = element<PuzzleSvetlyak>("PuzzleSvetlyak");
    auto* array = element<ChipFireArray>("ChipFireArray");
    ASSERT_NE(puzzle, nullptr);
    ASSERT_NE(array, nullptr);
    ASSERT_NO_FATAL_FAILURE(catchFirefly(*array));
    ASSERT_NO_FATAL_FAILURE(move());

    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kFireflyLevel));
    puzzle = element<PuzzleSvetlyak>("PuzzleSvetlyak");
    array = element<ChipFireArray>("ChipFireArray");
    EXPECT_NEAR(array->getProgress(), 1.0f / 3.0f, 1e-6f);
    ASSERT_NO_FATAL_FAILURE(playOn(3.0f));
    int onChips = 0;
    for (const auto& fire : array->mFlock.mFireOnChipList)
        if (fire->mActive)
        {
            EXPECT_NE(fire->mChip, nullptr) << "back on a chip once the field appeared";
            ++onChips;
        }
    EXPECT_EQ(onChips, 2);
    for (int i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(catchFirefly(*array));
    EXPECT_FLOAT_EQ(array->getProgress(), 1.0f);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(catchFirefly(*puzzle));
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 1.0f);
    goal->progress = 1.0f;
    EXPECT_TRUE(mode->isLevelGoalReached());
}

TEST_F(FireLevel, TheFreezersRibbonsStrikeChipsEveryFewSecondsAlsoAfterALoad)
{
    ASSERT_NO_FATAL_FAILURE(start(kFireLevel, true, 0.0f));
    auto* freezer = element<ChipAttackerGameElement>("ChipAttackerGameElement");
    ASSERT_NE(freezer, nullptr);
    int launches = 0;
    freezer->mLaunchHook = [&](ChipAttackerGameElement::AttackFlight&) { ++launches; };
    run(11.0f);
    EXPECT_GE(launches, 3) << "one at once, then one every 2 to 5 s";
    EXPECT_LE(launches, 6);
    EXPECT_FLOAT_EQ(freezer->getProgress(), 1.0f) << "it only animates";

    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kFireLevel));
    ASSERT_NO_FATAL_FAILURE(playOn(0.0f));
    freezer = element<ChipAttackerGameElement>("ChipAttackerGameElement");
    launches = 0;
    freezer->mLaunchHook = [&](ChipAttackerGameElement::AttackFlight&) { ++launches; };
    run(11.0f);
    EXPECT_GE(launches, 3);
}

// The stage 4 levels that bring the fires in are won by the goal levels' plain player (the move
// the field's hint shows) within their moves, on the boards of both seeds. The seed also draws the
// fires' chips, which the plain player catches only where its moves happen to fall.
TEST_F(FireLevel, APlainPlayerWinsTheStageFourFireLevels)
{
    for (const char* level : {"level_puzzle_4_5_xml", "level_puzzle_4_6_xml"})
        for (const std::uint32_t seed : {20261215u, 1u})
        {
            SCOPED_TRACE(std::string(level) + ", seed " + std::to_string(seed));
            FieldRandom::useFixedSeed(seed);
            VX::seedRand15(seed);
            ASSERT_NO_FATAL_FAILURE(start(level));
            goal->progress = 1.0f;
            int moves = 0;
            while (!mode->mLevelFailed && !mode->isLevelGoalReached() && moves < 100)
            {
                ASSERT_NO_FATAL_FAILURE(move());
                ++moves;
            }
            EXPECT_TRUE(mode->isLevelGoalReached() && !mode->mLevelFailed) << "after " << moves << " moves";
        }
}

class FireOnChipPixels : public goal_test::GoalPixels
{
};

TEST_F(FireOnChipPixels, AFireMidHopBesideTheCountdownsTimerBar)
{
    ASSERT_NO_FATAL_FAILURE(start(kFireLevel));
    ChipFireGameElement* plain = nullptr;
    for (const auto& e : elements()->elements())
        if (auto* found = dynamic_cast<ChipFireGameElement*>(e.get()); found && !dynamic_cast<ChipFireCountDownGameElement*>(found))
            plain = found;
    ASSERT_NE(plain, nullptr);
    field->destroyChip(plain->mChip, true, false);
    run(0.3f); // half way along its ribbon
    ASSERT_FALSE(plain->mTail->isArrived());
    EXPECT_TRUE(VX::test::matchesReference("fire_mid_hop", drawnQuarter([&] {
        field->draw();
        field->drawMiddle();
        field->drawTop();
    }), 320, 240, 3));
}

TEST_F(FireOnChipPixels, AFreezerRibbonOnItsWayToAChip)
{
    ASSERT_NO_FATAL_FAILURE(start(kFireLevel, true, 0.0f));
    auto* freezer = element<ChipAttackerGameElement>("ChipAttackerGameElement");
    ASSERT_NE(freezer, nullptr);
    run(0.4f); // the first ribbon half way
    ASSERT_EQ(freezer->mAttackFlights.size(), 1u);
    EXPECT_TRUE(VX::test::matchesReference("freezer_ribbon", drawnQuarter([&] {
        field->draw();
        field->drawMiddle();
        field->drawTop();
    }), 320, 240, 3));
}

TEST_F(FireOnChipPixels, TheFireflyPuzzlesFirefliesOnTheirChips)
{
    ASSERT_NO_FATAL_FAILURE(start(kFireflyLevel));
    EXPECT_TRUE(VX::test::matchesReference("firefly_puzzle", drawnQuarter([&] {
        field->draw();
        field->drawMiddle();
        field->drawTop();
    }), 320, 240, 3));
}

} // namespace
