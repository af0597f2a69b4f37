// The circle puzzle on its level of ours: comets carry each step to its circle, a fourth volley is
// lost, the level is won by scripted moves after a save and a load, and lost when the moves run out
// first; drawn off screen with a circle turning, against its reference image.
#include "game/game_elements/arcade/circle_puzzle_game_element.h"
#include "game/game_elements/core/comet_pool.h"
#include "game/game_elements/goals/actions_counter_game_element.h"

#include "older_save.h"
#include "puzzle_level_support.h"
#include "puzzle_steps.h"

namespace {

using puzzle_test::PlannedSwap;

class CircleLevel : public puzzle_test::PuzzleLevel
{
protected:
    CirclePuzzleGameElement* play()
    {
        start("level_puzzle_circle_xml");
        return element<CirclePuzzleGameElement>("CirclePuzzle");
    }
    bool step(CirclePuzzleGameElement& puzzle) { return puzzle_test::step(*this, puzzle); }
    // A report of the destroyed chips of a move, as the trigger hands it on.
    void report(CirclePuzzleGameElement& puzzle, std::vector<Chip*> chips)
    {
        field->mFieldController->mMoveCounter += 1;
        puzzle.onChipsDestroyed(&chips);
    }
    Chip* chipOfGroup(int group) const
    {
        for (int row = 1; row <= 9; ++row)
            for (int x = 0; x < 9; ++x)
                if (Chip* chip = standing(x, row); chip && chip->mGroup == group)
                    return chip;
        return nullptr;
    }
};

// The circle turns when the first comet of its volley lands, not at the launch; with three volleys
// in flight a fourth is lost; the level fails on used-up moves only once they have landed.
TEST_F(CircleLevel, CometsCarryEachStepAndAFourthVolleyIsLost)
{
    CirclePuzzleGameElement* puzzle = play();
    ASSERT_NE(puzzle, nullptr);
    ASSERT_EQ(puzzle->mCirclesList.size(), 3u);
    for (const auto& circle : puzzle->mCirclesList)
    {
        EXPECT_NE(circle->mCorrectMarker, nullptr) << circle->mNode->getName();
        EXPECT_NE(circle->mTargetNode, nullptr) << circle->mNode->getName();
    }
    auto& outer = *puzzle->mCirclesList[0];
    ASSERT_NE(outer.comets, nullptr);
    const int before = outer.mCurrentFrame;
    Chip* red = chipOfGroup(1);
    ASSERT_NE(red, nullptr);
    for (int volley = 0; volley < 4; ++volley)
        report(*puzzle, {red});
    EXPECT_EQ(outer.mCurrentFrame, before) << "nothing has landed yet";
    EXPECT_EQ(outer.comets->flying().size(), 9u);
    // The moves used up while comets fly: they may still set the circles right.
    auto* limit = element<ActionsCounterGameElement>("ActionsCounterGameElement");
    ASSERT_NE(limit, nullptr);
    limit->mActionsCount = 0;
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 0.0f);
    EXPECT_FALSE(mode->mLevelFailed);
    for (int i = 0; i < 600 && outer.comets->idleCount() < 9; ++i)
        frame();
    EXPECT_EQ(outer.mCurrentFrame, (before + 3) % 6) << "three steps, the fourth lost";
    EXPECT_TRUE(mode->mLevelFailed) << "landed, and the circles still wrong";
}

// Volleys on their way at a save fly on after the load and turn their circle as they land, once
// each, and only once the level is in play again; a save from before the comets were kept turns it
// at once; an older save loses them, as it did.
TEST_F(CircleLevel, StepsOnTheirWayAtASaveTurnTheCircleAfterTheLoad)
{
    const struct
    {
        const char* what;
        std::vector<const char*> lacking; // the members the save was written without
        std::size_t flying;               // comets flying on after the load
        int turnsAtOnce;                  // on the first frame in play
        int turns;
    } kLoads[] = {
        {"saved", {}, 6, 0, 2},
        {"before the comets were saved", {"mPendingVolleys", "mVolleysSent", "mCometsInFlight"}, 0, 2, 2},
        {"older", {"mStepsInFlight", "mPendingVolleys", "mVolleysSent", "mCometsInFlight"}, 0, 0, 0},
    };
    for (const auto& load : kLoads)
    {
        SCOPED_TRACE(load.what);
        CirclePuzzleGameElement* puzzle = play();
        ASSERT_NE(puzzle, nullptr);
        const int before = puzzle->mCirclesList[0]->mCurrentFrame;
        Chip* red = chipOfGroup(1);
        ASSERT_NE(red, nullptr);
        report(*puzzle, {red});
        report(*puzzle, {red});
        ASSERT_EQ(puzzle->mCirclesList[0]->mPendingVolleys.size(), 2u) << "nothing has landed yet";
        ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_puzzle_circle_xml", [&](std::string& saved) {
            for (const char* member : load.lacking)
                saved = withoutMember(saved, member);
        }));
        puzzle = element<CirclePuzzleGameElement>("CirclePuzzle");
        ASSERT_NE(puzzle, nullptr);
        EXPECT_EQ(puzzle->mCirclesList[0]->comets->flying().size(), load.flying);
        EXPECT_EQ(puzzle->mCirclesList[0]->mCurrentFrame, before) << "nothing turned at the load";
        for (int i = 0; i < 600 && !elements()->mActivated; ++i)
        {
            mode->mGamefieldAlpha = std::min(1.0f, mode->mGamefieldAlpha + 2.0f * goal_test::kFrame);
            frame();
        }
        frame();
        EXPECT_EQ(puzzle->mCirclesList[0]->mCurrentFrame, (before + load.turnsAtOnce) % 6) << "in play a frame";
        run(4.0f);
        EXPECT_EQ(puzzle->mCirclesList[0]->mCurrentFrame, (before + load.turns) % 6);
        EXPECT_EQ(puzzle->mCirclesList[0]->mLandingSteps, 0);
        EXPECT_FALSE(puzzle->mCirclesList[0]->flying());
    }
}

TEST_F(CircleLevel, TheCirclesAreSetRightMoveByMoveAndAfterALoad)
{
    CirclePuzzleGameElement* puzzle = play();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 0.0f);
    ASSERT_TRUE(step(*puzzle));
    run(2.0f);

    ASSERT_NO_FATAL_FAILURE(restartFromSave("level_puzzle_circle_xml"));
    puzzle = element<CirclePuzzleGameElement>("CirclePuzzle");
    ASSERT_NE(puzzle, nullptr);
    for (int i = 0; i < 30 && puzzle->getProgress() < 1.0f && !mode->mLevelFailed; ++i)
    {
        ASSERT_TRUE(step(*puzzle));
        run(2.0f);
    }
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 1.0f);
    goal->progress = 1.0f;
    EXPECT_TRUE(mode->isLevelGoalReached());
}

TEST_F(CircleLevel, TheLevelIsLostWhenTheMovesRunOutFirst)
{
    CirclePuzzleGameElement* puzzle = play();
    ASSERT_NE(puzzle, nullptr);
    auto* limit = element<ActionsCounterGameElement>("ActionsCounterGameElement");
    ASSERT_NE(limit, nullptr);
    for (int i = 0; i < 60 && limit->mActionsCount > 0; ++i)
        ASSERT_TRUE(moveWhere([](const PlannedSwap& swap) { return swap.group > 3; }, true) ||
                    moveWhere([](const PlannedSwap&) { return true; }, true));
    run(2.0f);
    EXPECT_EQ(limit->mActionsCount, 0);
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 0.0f);
    EXPECT_TRUE(mode->mLevelFailed);
    EXPECT_EQ(mode->mLevelFailReason, 0);
}

class CirclePixels : public puzzle_test::PuzzlePixels
{
};

// A circle turning with the comets of its move landing.
TEST_F(CirclePixels, ACircleTurnsAsItsCometsLand)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_circle_xml"));
    auto* puzzle = element<CirclePuzzleGameElement>("CirclePuzzle");
    ASSERT_NE(puzzle, nullptr);
    ASSERT_TRUE(moveWhere([](const PlannedSwap& swap) { return swap.lines == 1 && swap.group <= 3; }, false, 0.0f));
    bool turning = false;
    for (int i = 0; i < 600 && !turning; ++i)
    {
        frame();
        for (const auto& circle : puzzle->mCirclesList)
            turning = turning || circle->mNode->isPlaying();
    }
    ASSERT_TRUE(turning);
    run(0.1f);
    EXPECT_TRUE(VX::test::matchesReference("puzzle_circle_turning", drawnQuarter([&] {
        mode->mGameField->draw();
        drawElements();
    }), 320, 240, 3));
}

} // namespace
