// The burning chips tutorial on the shipped content, over a real profile: the tutorial level of
// ours is played with scripted swaps (a swap off the guided cells is refused, the first guided swap
// leaves a burning chip, the second burns it, then the level is won or lost by its goals), a save
// in the second step comes back to it, a replay skips the tutorial, and puzzle level 4-5 opens with
// it on a fresh profile, its guided swaps being the moves the field's hint shows. The picture shows
// the first hint over the field.
#include "game/game_elements/arcade/burning_chips_training.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/behavior.h"
#include "game/game_field/cell.h"
#include "game/profiles_system/game_properties.h"

#include "arcade_level_support.h"
#include "clickable_cells.h"

#include <set>
#include <utility>

namespace {

constexpr const char* kTrainingLevel = "level_arcade_training_xml";
using element_test::Cells;
using element_test::everyCell;

const Cells kFirst = {{2, 8}, {2, 9}};
const Cells kSecond = {{1, 8}, {1, 9}};

class TrainingLevel : public arcade_test::ArcadeLevel
{
protected:
    void SetUp() override
    {
        ArcadeLevel::SetUp();
        if (HasFatalFailure())
            return;
        mProfile = std::make_unique<GameProperties>();
    }
    void TearDown() override
    {
        mode.reset();
        mProfile.reset();
        ArcadeLevel::TearDown();
    }

    ProfileStats::Data& stats() const { return mProfile->getStats().mData; }
    BurningChipsTrainingGameElement* tutorial() const { return elements()->find<BurningChipsTrainingGameElement>(); }
    Cells clickable() const { return element_test::clickableCells(*field); }
    // A player's swap of two neighbouring cells, then every chain reaction settled.
    void swap(std::pair<int, int> a, std::pair<int, int> b)
    {
        const Chip* first = field->getCell(a.first, a.second)->chip;
        const Chip* second = field->getCell(b.first, b.second)->chip;
        ASSERT_TRUE(first && second);
        const VX::Vector2<float> to = field->toScreen(second->mPosition);
        field->mFieldController->onPress(field->toScreen(first->mPosition));
        field->mFieldController->onRelease();
        field->mFieldController->onPress(to);
        field->mFieldController->onRelease();
        run(4.0f);
    }
    bool burningChipAt(int x, int row) const
    {
        const Chip* chip = field->getCell(x, row)->chip;
        for (int type = 1; chip && type <= 3; ++type)
            if (chip->hasBehaviorType(static_cast<std::uint32_t>(type)))
                return true;
        return false;
    }
    bool othersActive() const
    {
        const auto* moves = elements()->find<ActionsCounterGameElement>();
        const auto* chips = elements()->find<SceneProgressiveChipCounter>();
        return moves && chips && moves->mActive && chips->mActive;
    }

    std::unique_ptr<GameProperties> mProfile;
};

TEST_F(TrainingLevel, AFreshProfileIsGuidedThroughTwoSwapsThatMakeAndBurnABurningChipThenWinsTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(start(kTrainingLevel));
    BurningChipsTrainingGameElement* training = tutorial();
    ASSERT_NE(training, nullptr);
    EXPECT_EQ(training->mStage, BurningChipsTrainingGameElement::kFirstSwap);
    EXPECT_EQ(stats().mMaxBonusTypeAvailable, 1);
    EXPECT_FALSE(othersActive());
    EXPECT_EQ(clickable(), kFirst);
    const auto* moves = elements()->find<ActionsCounterGameElement>();
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->mActionsCount, 20);

    // A swap off the guided cells is refused, one that would match: nothing moves.
    ASSERT_NO_FATAL_FAILURE(swap({3, 4}, {4, 4}));
    EXPECT_EQ(field->mGamePoints, 0u) << "no chips matched";
    EXPECT_EQ(field->getCell(3, 4)->chip->mGroup, 6);
    EXPECT_EQ(field->getCell(4, 4)->chip->mGroup, 1);
    EXPECT_EQ(training->mStage, BurningChipsTrainingGameElement::kFirstSwap);

    // Five in a row: a burning chip stays in the middle.
    ASSERT_NO_FATAL_FAILURE(swap({2, 8}, {2, 9}));
    EXPECT_EQ(training->mStage, BurningChipsTrainingGameElement::kSecondSwap);
    EXPECT_EQ(clickable(), kSecond);
    EXPECT_TRUE(burningChipAt(2, 9));
    EXPECT_FALSE(othersActive());

    // The burning chip matched: the tutorial ends and the level's goals take over.
    ASSERT_NO_FATAL_FAILURE(swap({1, 8}, {1, 9}));
    EXPECT_EQ(training->mStage, BurningChipsTrainingGameElement::kFinished);
    EXPECT_EQ(clickable(), everyCell());
    EXPECT_TRUE(othersActive());
    EXPECT_FALSE(mode->mPaused);
    EXPECT_EQ(moves->mActionsCount, 20) << "held by the tutorial, the move limit neither counts nor gives its moves away";

    goal->progress = 1.0f;
    int played = 0;
    while (!mode->mLevelFailed && !mode->isLevelGoalReached() && played < 40)
    {
        ASSERT_NO_FATAL_FAILURE(move());
        ++played;
    }
    EXPECT_TRUE(mode->isLevelGoalReached() && !mode->mLevelFailed) << "after " << played << " moves";
}

TEST_F(TrainingLevel, TheLevelIsLostWhenItsMovesRunOutAfterTheTutorial)
{
    ASSERT_NO_FATAL_FAILURE(start(kTrainingLevel));
    ASSERT_NO_FATAL_FAILURE(swap({2, 8}, {2, 9}));
    ASSERT_NO_FATAL_FAILURE(swap({1, 8}, {1, 9}));
    ASSERT_EQ(tutorial()->mStage, BurningChipsTrainingGameElement::kFinished);
    elements()->find<ActionsCounterGameElement>()->mActionsCount = 1;
    ASSERT_NO_FATAL_FAILURE(move());
    run(2.0f);
    EXPECT_TRUE(mode->mLevelFailed);
}

// Saved in the second step and loaded into the level started again: the same step and cells, and
// the guided swap still ends it.
TEST_F(TrainingLevel, ASaveInTheSecondStepComesBackToItAndTheGuidedSwapStillEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(start(kTrainingLevel));
    ASSERT_NO_FATAL_FAILURE(swap({2, 8}, {2, 9}));
    ASSERT_EQ(tutorial()->mStage, BurningChipsTrainingGameElement::kSecondSwap);
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kTrainingLevel));
    ASSERT_NO_FATAL_FAILURE(playOn());
    EXPECT_EQ(tutorial()->mStage, BurningChipsTrainingGameElement::kSecondSwap);
    EXPECT_EQ(clickable(), kSecond);
    EXPECT_FALSE(othersActive());
    // The level restarted from its file: the guided cells hold the file's chips, and the step
    // ends on the first chip burnt on them.
    field->destroyChip(field->getCell(1, 9)->chip, false, false);
    run(1.0f);
    EXPECT_EQ(tutorial()->mStage, BurningChipsTrainingGameElement::kFinished);
    EXPECT_TRUE(othersActive());
}

TEST_F(TrainingLevel, AReplayByTheSameProfileSkipsTheTutorial)
{
    stats().mMaxBonusTypeAvailable = 1;
    ASSERT_NO_FATAL_FAILURE(start(kTrainingLevel));
    EXPECT_EQ(tutorial()->mStage, BurningChipsTrainingGameElement::kFinished);
    EXPECT_FLOAT_EQ(tutorial()->getProgress(), 1.0f);
    EXPECT_EQ(clickable(), everyCell());
    EXPECT_TRUE(othersActive());
}

// The home of the tutorial: on a fresh profile the field's hint shows the guided swaps, so the
// first two moves of a player who follows it end the tutorial.
TEST_F(TrainingLevel, PuzzleLevelFourFiveOpensWithTheTutorialOnAFreshProfile)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_4_5_xml"));
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->mStage, BurningChipsTrainingGameElement::kFirstSwap);
    EXPECT_EQ(clickable(), kFirst);
    ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_EQ(tutorial()->mStage, BurningChipsTrainingGameElement::kSecondSwap);
    EXPECT_TRUE(burningChipAt(2, 9));
    ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_EQ(tutorial()->mStage, BurningChipsTrainingGameElement::kFinished);
    EXPECT_EQ(stats().mMaxBonusTypeAvailable, 1);
}

class TrainingPixels : public goal_test::GoalPixels
{
};

TEST_F(TrainingPixels, TheFirstHintBesideTheFieldWithItsSwapMarked)
{
    ASSERT_NO_FATAL_FAILURE(start(kTrainingLevel, true, 0.5f));
    EXPECT_TRUE(VX::test::matchesReference("training_hint", drawnQuarter([&] {
        field->draw();
        field->drawMiddle();
        field->drawTop();
    }), 320, 240, 3));
}

} // namespace
