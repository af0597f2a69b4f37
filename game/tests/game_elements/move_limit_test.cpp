// The move limit played on a level of ours: what a move costs, the failure when the moves run
// out, the moves left turned into points when the level is won, the dots and a save mid-level.
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_elements/goals/level_limits.h"
#include "game/game_elements/goals/time_counter_game_element.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "game/game_elements/core/counter_ribbon_tails.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include "goal_level_support.h"

#include <cmath>

namespace {

using goal_test::kFrame;

class MoveLimit : public goal_test::GoalLevel
{
protected:
    ActionsCounterGameElement* moves() const { return element<ActionsCounterGameElement>("ActionsCounterGameElement"); }
};

TEST_F(MoveLimit, EachSwapCostsOneMoveWithItsChainReactionsAndTheCounterShowsWhatIsLeft)
{
    start("level_goal_moves_xml");
    ActionsCounterGameElement* limit = moves();
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->mActionsCount, 5);
    EXPECT_EQ(levelMovesLeft(*elements()), 5);
    EXPECT_FLOAT_EQ(limit->progress()->mValue, 0.75f);
    const std::uint32_t pointsBefore = field->mGamePoints;
    for (int left : {4, 3})
    {
        move();
        EXPECT_EQ(limit->mActionsCount, left);
        EXPECT_FLOAT_EQ(limit->progress()->mTargetValue, 1.0f - left / 20.0f);
    }
    EXPECT_GT(field->mGamePoints, pointsBefore);
    auto* text = dynamic_cast<AE::TextSceneNode*>(AE::findNode(limit->scene(), "counter"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), u"3");
    EXPECT_TRUE(AE::findNode(limit->scene(), "warning")->isEnabled()) << "3 moves are a fifth of the bar or less";

    // Chips destroyed by something else than a new swap cost nothing.
    field->destroyChip(field->getCell(4, 9)->chip, true, false);
    run(3.0f);
    EXPECT_EQ(limit->mActionsCount, 3);
    EXPECT_GT(limit->getProgress(), 0.999f) << "a limit never holds a level back";
}

TEST_F(MoveLimit, RunningOutFailsTheLevelHalfASecondAfterTheBarHasFilled)
{
    start("level_goal_moves_xml");
    ActionsCounterGameElement* limit = moves();
    limit->mActionsCount = 1;
    run(1.0f);
    move();
    ASSERT_EQ(limit->mActionsCount, 0);
    EXPECT_TRUE(mode->mLevelFailed);
    EXPECT_EQ(mode->mLevelFailReason, 1);
    EXPECT_TRUE(mode->isLevelGoalReached());
}

TEST_F(MoveLimit, TheFailureWaitsHalfASecondAndNeverComesOnceTheGoalIsReached)
{
    start("level_goal_moves_xml");
    ActionsCounterGameElement* limit = moves();
    limit->mActionsCount = 0;
    int framesFull = -1;
    for (int i = 0; i < 120 && !mode->mLevelFailed; ++i)
    {
        frame();
        if (framesFull < 0 && limit->progress()->mValue >= 1.0f)
            framesFull = 0;
        else if (framesFull >= 0)
            ++framesFull;
    }
    ASSERT_TRUE(mode->mLevelFailed);
    EXPECT_NEAR(framesFull * kFrame, 0.5f, 1.5f * kFrame);

    start("level_goal_moves_xml");
    limit = moves();
    limit->mActionsCount = 0;
    run(0.3f);
    goal->progress = 1.0f;
    run(2.0f);
    EXPECT_FALSE(mode->mLevelFailed) << "the level was won before the failure came";

    // A goal the last move met, still arriving, holds the failure: won when it arrives, lost half a
    // second after it arrived short of the goal.
    for (const bool won : {true, false})
    {
        start("level_goal_moves_xml");
        moves()->mActionsCount = 0;
        goal->arriving = true;
        run(2.0f);
        EXPECT_FALSE(mode->mLevelFailed) << "the failure waits while the goal arrives";
        goal->arriving = false;
        goal->progress = won ? 1.0f : 0.0f;
        run(0.4f);
        EXPECT_FALSE(mode->mLevelFailed) << "half a second after the arrival at the earliest";
        run(0.2f);
        EXPECT_EQ(mode->mLevelFailed, !won);
    }
}

// Winning with m moves left: after 2 s, truncate((1 - target) / 0.05) comets in single precision
// (one fewer than the moves for 3, 4, 8 and 13), each adding its truncated share of 125 points a move.
TEST_F(MoveLimit, WinningTurnsTheMovesLeftIntoCometsThatEachAddTheirShare)
{
    struct Case {
        int moves;
        int comets;
    };
    for (const Case c : {Case{5, 5}, Case{3, 2}, Case{4, 3}, Case{8, 7}, Case{13, 12}, Case{20, 20}})
    {
        SCOPED_TRACE(c.moves);
        start("level_goal_moves_xml");
        ActionsCounterGameElement* limit = moves();
        limit->mActionsCount = c.moves;
        run(2.0f); // the bar eases to its place
        const float left = 1.0f - limit->progress()->mTargetValue;
        goal->progress = 1.0f; // the field switches the elements off in this frame
        run(1.9f);
        EXPECT_FALSE(limit->converting()) << "the comets wait 2 s";
        const std::uint32_t before = field->mGamePoints;
        run(0.2f);
        ASSERT_TRUE(limit->converting());
        ASSERT_EQ(limit->comets()->launched().size(), static_cast<std::size_t>(c.comets));
        run(4.0f);
        const auto share = static_cast<std::uint32_t>(std::trunc(left / c.comets * 2500.0f));
        EXPECT_EQ(field->mGamePoints - before, share * c.comets);
        EXPECT_EQ(limit->mActionsCount, 0) << "the counter runs down with the bar";
        EXPECT_FALSE(mode->mLevelFailed);
    }
}

TEST_F(MoveLimit, ALevelLostByAnotherElementConvertsNothing)
{
    start("level_goal_moves_xml");
    ActionsCounterGameElement* limit = moves();
    mode->mLevelFailed = true;
    mode->mLevelFailReason = 0;
    const std::uint32_t before = field->mGamePoints;
    run(5.0f);
    EXPECT_FALSE(limit->converting());
    EXPECT_EQ(field->mGamePoints, before);
    EXPECT_EQ(limit->mActionsCount, 5);
}

// Dots count the moves in tiers of 20: the moves above the last full tier take the next colour,
// counted from the last dot.
TEST_F(MoveLimit, StepDotsShowTheMovesAboveTheLastFullTierInTheNextColour)
{
    start("level_goal_moves_xml");
    ActionsCounterGameElement* limit = moves();
    AE::ISceneNode* dots = AE::findNode(limit->scene(), "s_hodi_step_progress_psd");
    ASSERT_NE(dots, nullptr);
    ASSERT_EQ(dots->getChildren().size(), 20u);
    struct Case {
        int moves;
        int nextFrom; // first child in the next colour
        std::uint32_t base, next;
    };
    const std::uint32_t green = 0x00FF00, blue = 0x0000FF, red = 0xFF0000;
    for (const Case c : {Case{25, 15, green, blue}, Case{5, 15, green, green}, Case{40, 20, blue, red}, Case{20, 20, green, blue}})
    {
        SCOPED_TRACE(c.moves);
        limit->mActionsCount = c.moves;
        frame();
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(dots->getChildren()[i]->getColor().argb & 0xFFFFFF, i >= c.nextFrom ? c.next : c.base) << i;
    }
    limit->mActionsCount = 25;
    run(2.0f);
    EXPECT_FLOAT_EQ(limit->progress()->mTargetValue, -0.25f);
}

TEST_F(MoveLimit, ASaveMidLevelRestoresTheMovesLeftAndKeepsCounting)
{
    start("level_goal_moves_xml");
    move();
    moves()->mCanSetFailedStatus = false;
    ASSERT_EQ(moves()->mActionsCount, 4);
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("elements", *elements());
    const std::string saved = out.printText();

    start("level_goal_moves_xml");
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(saved), "goal.dat"), 0);
    ASSERT_EQ(in.loadObject("elements", *elements()), 0);
    ActionsCounterGameElement* limit = moves();
    EXPECT_EQ(limit->mActionsCount, 4);
    EXPECT_FALSE(limit->mCanSetFailedStatus);
    EXPECT_TRUE(limit->mActive);
    EXPECT_TRUE(limit->mChipDestroyTrigger->mActive);
    move();
    EXPECT_EQ(limit->mActionsCount, 3) << "the first swap after the load is counted";
}

// A loaded level's limit bars stand where they stood: a frame after the load each shows what the
// game that was never saved shows a frame after the save, not a bar easing there from the level's
// start. Saved ten seconds after a move, when the move's bar has long settled and the clock's has
// run well down from the level's start.
TEST_F(MoveLimit, ALoadedLevelShowsItsLimitBarsWhereTheyStood)
{
    const struct
    {
        const char* level;
        const char* type;
        ProgressiveScene* (*bar)(IGameElement&);
    } kBars[] = {
        {"level_goal_moves_xml", "ActionsCounterGameElement",
         [](IGameElement& e) { return static_cast<ActionsCounterGameElement&>(e).progress(); }},
        {"level_goal_timer_xml", "TimeCounterGameElement",
         [](IGameElement& e) { return static_cast<TimeCounterGameElement&>(e).progress(); }},
    };
    for (const auto& row : kBars)
    {
        SCOPED_TRACE(row.level);
        start(row.level);
        move(10.0f);
        SaveGameOutputSerializer out;
        out.appendRoot();
        out.saveObject("elements", *elements());
        const std::string saved = out.printText();
        frame();
        const float stood = row.bar(*element<IGameElement>(row.type))->mValue;
        ASSERT_GT(stood, 0.0f);
        ASSERT_LT(stood, 1.0f);

        start(row.level);
        SaveGameInputSerializer in;
        ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(saved), "goal.dat"), 0);
        ASSERT_EQ(in.loadObject("elements", *elements()), 0);
        frame();
        EXPECT_NEAR(row.bar(*element<IGameElement>(row.type))->mValue, stood, 1e-4f);
    }
}

} // namespace

namespace {

using LevelEndComets = goal_test::GoalLevel;

// Five of twenty moves: a comet every 0.5 s, the counted value stepping down by 0.05 as each leaves
// and 125 points given by each on arrival.
TEST_F(LevelEndComets, OneCometPerUnitLeavesEachIntervalAndGivesItsPointsOnArrival)
{
    start("level_goal_moves_xml");
    CounterRibbonTails comets(VX::Color::fromBytes(255, 255, 255, 255), mode.get());
    EXPECT_EQ(comets.update(kFrame), 0.0f) << "idle";
    const std::uint32_t before = field->mGamePoints;
    comets.launch(5.0f / 20.0f, 0.0f, 5, 3.0f, 2500.0f);
    ASSERT_EQ(comets.launched().size(), 5u);
    EXPECT_FLOAT_EQ(comets.interval(), 0.5f);
    std::vector<float> values;
    for (int i = 0; i < 5; ++i)
    {
        values.push_back(comets.update(0.25f));
        comets.update(0.25f + (i == 4 ? 0.0f : 0.0001f));
    }
    const std::vector<float> expected{0.2f, 0.15f, 0.1f, 0.05f, 0.0f};
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-6f) << i;
    for (int i = 0; i < 60; ++i)
        comets.update(kFrame);
    EXPECT_EQ(field->mGamePoints - before, 625u);
    for (const CounterRibbonTails::Comet* comet : comets.launched())
        EXPECT_TRUE(comet->pointsGiven);
}

TEST_F(LevelEndComets, MoreThanTwentyUnitsShareTwentyCometsAndNoneLeaveForNothing)
{
    start("level_goal_moves_xml");
    CounterRibbonTails comets(VX::Color::fromBytes(255, 255, 255, 255), mode.get());
    comets.launch(0.0f, 0.0f, 0, 3.0f, 2500.0f);
    EXPECT_TRUE(comets.launched().empty());
    EXPECT_EQ(comets.update(1.0f), 0.0f);

    const std::uint32_t before = field->mGamePoints;
    comets.launch(1.0f, 0.0f, 35, 3.0f, 2400.0f);
    EXPECT_EQ(comets.launched().size(), 20u);
    EXPECT_FLOAT_EQ(comets.step(), -0.05f);
    float value = 1.0f;
    for (int i = 0; i < 300; ++i)
        value = comets.update(kFrame);
    EXPECT_NEAR(value, 0.0f, 1e-5f) << "the twenty steps cover the whole range";
    EXPECT_EQ(field->mGamePoints - before, 20u * 120u);
}

} // namespace
