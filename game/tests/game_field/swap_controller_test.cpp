// The swap controller: selection by presses and drags, swaps forward and back, hints, and the
// no-moves shuffle.
#include "field_fixture.h"

#include "animationeditor/marker.h"
#include "core/engine_allocators.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_animation.h"

#include "game/game_field/chip_appearence.h"
#include "game/game_field/effects/combo_system.h"

namespace {

using fieldtest::FieldTest;

// No line; one move: swapping (2, 4) and (3, 4) lines up three 6s in column 2.
const std::vector<std::string> kBoard = {"152311", "341462", "453535", "232624", "216146", "516331"};

// Board coordinates are (column, row). Row 0 lies above the visible field, so the first string of
// a board is row 1. In kBoard the cell (2, 4) is thus the third character of the fourth string, a
// 2.
class SwapControllerTest : public FieldTest
{
protected:
    void SetUp() override
    {
        play(kBoard, {{'S', "Stone_1"}});
        // This points at the controller the field holds. A test that calls play() again must fetch
        // it anew before using it.
        controller = field->mFieldController.get();
    }
    // The screen point of a cell's centre.
    VX::Vector2<float> at(int column, int row) const
    {
        // Cells are 90 wide and high, starting at (100, 100). The cell (1, 2) has its corner at
        // (190, 280) and its centre at (235, 325).
        return {100.0f + 90.0f * float(column) + 45.0f, 100.0f + 90.0f * float(row) + 45.0f};
    }
    void press(int column, int row)
    {
        // The pointer does not move between press and release, so this is a click and cannot turn
        // into a drag.
        controller->onPress(at(column, row));
        controller->onRelease();
    }
    // Seconds until the controller has no swap left.
    float swapTime()
    {
        // Steps of 5 ms set the precision of the result. The limit of 2 s ends the loop if a swap
        // never finishes, and the value returned then is far above what the callers accept. With
        // no swap under way the result is 0.
        float t = 0.0f;
        while (!controller->mSwaps.empty() && t < 2.0f)
        {
            frame_(0.005f);
            t += 0.005f;
        }
        return t;
    }

    SwapFieldController* controller = nullptr;
};

TEST_F(SwapControllerTest, PressesSelectAndMoveTheSelection)
{
    press(1, 2);
    EXPECT_EQ(controller->mSelectedCell, field->getCell(1, 2));
    EXPECT_TRUE(controller->mSelectionVisible);
    // The selection is placed at the cell's corner, not at the point that was pressed.
    EXPECT_EQ(controller->mSelectionPosition, VX::Vector2<float>(190.0f, 280.0f));
    press(1, 2);
    EXPECT_EQ(controller->mSelectedCell, field->getCell(1, 2)) << "pressing the selection keeps it";
    press(2, 3);
    EXPECT_EQ(controller->mSelectedCell, field->getCell(2, 3)) << "a diagonal press moves it";
    EXPECT_TRUE(controller->mSwaps.empty());

    // Cells that cannot take part change nothing.
    field->getCell(3, 3)->mClickable = false;
    press(3, 3);
    // The fractions address the middle of a cell, so the stone goes to column 2, row 4, directly
    // below the selected cell. As a neighbour it would start a swap if stones could take part.
    field->createChipInCell({2.5f, 4.5f}, "Stone_1");
    press(2, 4);
    // This point is left of and above the field's origin at (100, 100), so it belongs to no cell.
    controller->onPress({50.0f, 50.0f});
    EXPECT_EQ(controller->mSelectedCell, field->getCell(2, 3));

    // A neighbour starts a swap and the selection goes.
    press(1, 3);
    EXPECT_EQ(controller->mSelectedCell, nullptr);
    EXPECT_FALSE(controller->mSelectionVisible);
    ASSERT_EQ(controller->mSwaps.size(), 1u);
    // The chip selected earlier is the first of the pair, and the one pressed last is its partner.
    EXPECT_EQ(controller->mSwaps[0]->mFirst, chipAt(2, 3));
    EXPECT_EQ(chipAt(2, 3)->mState, ANIM);
}

TEST_F(SwapControllerTest, ADragOfHalfACellSwapsAlongItsLongerAxis)
{
    // The threshold is half of the 90 wide cell: 44.9 does nothing and 45 swaps. When both axes
    // are equal, as in (45, 45), the vertical one wins. In (30, -44) the pointer has moved about
    // 53 in all, but neither axis reaches 45, so there is no swap.
    const struct
    {
        float dx, dy;
        int column, row; // the partner cell; -1: no swap
    } cases[] = {
        {44.9f, 0.0f, -1, -1}, {45.0f, 0.0f, 3, 3},   {-45.0f, 10.0f, 1, 3}, {45.0f, 45.0f, 2, 4},
        {-50.0f, 50.0f, 2, 4}, {0.0f, -45.0f, 2, 2}, {30.0f, -44.0f, -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        play(kBoard);
        controller = field->mFieldController.get();
        // Looked up before the drag, so the comparison below does not depend on what the swap does
        // to the cells.
        const Chip* partner = c.column < 0 ? nullptr : chipAt(c.column, c.row);
        controller->onPress(at(2, 3));
        controller->mDragPoint = at(2, 3) + VX::Vector2<float>(c.dx, c.dy);
        // A frame of zero length lets the controller look at the drag point without advancing the
        // swap it may start.
        frame_(0.0f);
        if (!partner)
        {
            EXPECT_TRUE(controller->mSwaps.empty());
            continue;
        }
        ASSERT_EQ(controller->mSwaps.size(), 1u);
        EXPECT_EQ(controller->mSwaps[0]->mSecond, partner);
    }
}

TEST_F(SwapControllerTest, ASwapWithoutALineGoesBack)
{
    // Two chips of one colour: the swap changes nothing and comes back.
    chipAt(4, 1)->mGroup = chipAt(4, 2)->mGroup = 1;
    Chip* upper = chipAt(4, 1);
    Chip* lower = chipAt(4, 2);
    press(4, 1);
    press(4, 2);
    // The way forward takes 0.1 s by default, so after 0.12 s the swap is already on its way back,
    // with about 0.08 s left.
    run(0.12f);
    EXPECT_EQ(controller->mSwaps.at(0)->mState, ChipSwap::Back);
    const float t = swapTime();
    EXPECT_LT(t, 0.15f);
    EXPECT_EQ(chipAt(4, 1), upper);
    EXPECT_EQ(chipAt(4, 2), lower);
    EXPECT_EQ(upper->mState, STND);
    // A refused swap does not count as a move.
    EXPECT_EQ(controller->mMoveCounter, 0u);
}

TEST_F(SwapControllerTest, ASwapThatMakesALineDestroysIt)
{
    // Kept as a pointer because the chip changes its cell and is then destroyed, so it could not
    // be found by its old place.
    Chip* mover = chipAt(3, 4);
    press(2, 4);
    press(3, 4);
    // A single frame longer than the 0.1 s forward delay has to finish the swap, find the line and
    // destroy it. The cells are still empty afterwards because nothing has had time to fall.
    frame_(0.11f);
    EXPECT_TRUE(controller->mSwaps.empty());
    EXPECT_EQ(controller->mMoveCounter, 1u);
    EXPECT_TRUE(mover->mDestroyed) << "the 6 moved left joins the two below it";
    EXPECT_EQ(chipAt(2, 5), nullptr);
    EXPECT_EQ(field->mGamePoints, 30u);
}

TEST_F(SwapControllerTest, TheComboCoefficientSpeedsSwapsUp)
{
    // This swap makes no line, so it runs forward and back: 0.1 s + 0.1 s = 0.2 s. A coefficient
    // of 2 halves that to 0.1 s. The tolerance of 0.011 covers two of the 5 ms steps in
    // swapTime().
    for (const auto& [coefficient, duration] : {std::pair{1.0f, 0.2f}, {2.0f, 0.1f}})
    {
        play(kBoard);
        controller = field->mFieldController.get();
        controller->mComboSystem->mComboCoefficient = coefficient;
        controller->mComboSystem->mComboTimer = 10.0f; // a combo in progress keeps its coefficient
        press(0, 1);
        press(1, 1);
        EXPECT_NEAR(swapTime(), duration, 0.011f) << coefficient;
    }
}

TEST_F(SwapControllerTest, ChipsAboveTheFieldAreNeverSwapped)
{
    Chip* top = field->createChipInCell({2.5f, 0.5f}, "Simple_2");
    // The chip must be standing, so that the refusal below comes from its row and not from its
    // state.
    ASSERT_EQ(top->mState, STND);
    EXPECT_FALSE(controller->canSwap(field->getCell(2, 0), field->getCell(2, 1)));
    press(2, 1);
    controller->onPress(at(2, 0));
    EXPECT_TRUE(controller->mSwaps.empty());
    // The counterpart inside the field: the same lower chip can be swapped with the one beneath
    // it.
    EXPECT_TRUE(controller->canSwap(field->getCell(2, 1), field->getCell(2, 2)));
}

TEST_F(SwapControllerTest, AHintComesThreeAndAHalfSecondsAfterTheLastSwapAndWigglesLater)
{
    // The two runs end at 3.4 s and 3.6 s, one on either side of the 3.5 s limit. The hint can
    // only be the pair (2, 4) and (3, 4), the one move of this board.
    run(3.4f);
    EXPECT_EQ(controller->mHintFirst, nullptr);
    run(0.2f);
    ASSERT_NE(controller->mHintFirst, nullptr);
    EXPECT_EQ(controller->mHintFirst, chipAt(2, 4));
    EXPECT_EQ(controller->mHintSecond, chipAt(3, 4));
    EXPECT_EQ(chipAt(2, 4)->mInterpolatedOffset, VX::Vector2<float>());
    // With the default delay of 6.1 s, a hint found at 3.5 s starts to wiggle at 9.6 s. This run
    // ends at 9.4 s and the next at 9.9 s.
    run(controller->mHintDelay - 0.3f);
    EXPECT_EQ(chipAt(2, 4)->mInterpolatedOffset, VX::Vector2<float>()) << "still before the wiggle";
    run(0.5f);
    EXPECT_GT(std::fabs(chipAt(2, 4)->mInterpolatedOffset.x), 0.0f) << "the wiggle";
    // Destroying any chip drops the hint.
    field->destroyChip(chipAt(5, 6), false, false);
    EXPECT_EQ(controller->mHintFirst, nullptr);
    EXPECT_EQ(chipAt(2, 4)->mInterpolatedOffset, VX::Vector2<float>());
}

TEST_F(SwapControllerTest, WithoutAMoveTheFieldShufflesOnce)
{
    // A value occurs once in a row and once in a column here. One swap can bring at most two equal
    // chips into a line, so no move exists.
    play({"123456", "234561", "345612", "456123", "561234", "612345"});
    controller = field->mFieldController.get();
    run(3.6f);
    EXPECT_TRUE(controller->mNoMovesVisible);
    ChipAppearence* mixing = field->mChipAppearenceManager->chosen();
    ASSERT_NE(mixing, nullptr);
    EXPECT_FALSE(mixing->isFinished());
    // A second request while the mixing runs must leave the chosen appearance in place, not
    // replace it with a new one.
    field->startChipMixing();
    EXPECT_EQ(field->mChipAppearenceManager->chosen(), mixing) << "no second mixing while one runs";
    run(5.0f);
    EXPECT_TRUE(mixing->isFinished());
}

// Chips that wait to fall into a destroyed chip's cell are no board to judge: the one move of this
// board comes when they have landed, and the field must neither mix nor hint before.
TEST_F(SwapControllerTest, NoHintAndNoMixingWhileChipsMove)
{
    // Column 2 reads 7, 7, 1, 8, 7, 2: without its 1, the 8 and the 7 below it make the only move.
    const std::vector<std::string> rows = {"557315", "237522", "341422", "618315", "617155", "422443"};
    // The board is played with 6 in place of 7 and 8, and the groups are then overwritten from
    // rows, which has the intended values.
    play({"556315", "236522", "341422", "616315", "616155", "422443"});
    field->mRespawnChips = false;
    controller = field->mFieldController.get();
    for (int row = 1; row <= 6; ++row)
        for (int column = 0; column < 6; ++column)
            chipAt(column, row)->mGroup = std::uint8_t(rows[std::size_t(row - 1)][std::size_t(column)] - '0');
    // The two 7s above fall to rows 2 and 3, so column 2 reads 7, 7, 8, 7, 2 from row 2 down.
    // Swapping rows 4 and 5 then lines up three 7s, which is the hint expected below.
    field->destroyChip(chipAt(2, 3), false, false);
    // Already past the 3.5 s wait, so only the moving chips can hold back the hint or the mixing.
    // The loop allows 300 frames, or 5 s, and stops at whichever comes first.
    controller->mHintTimer = 4.0f;
    for (int frame = 0; frame < 300 && !controller->mHintFirst && !controller->mNoMovesVisible; ++frame)
        frame_(1.0f / 60.0f);
    EXPECT_FALSE(controller->mNoMovesVisible);
    EXPECT_EQ(field->mChipAppearenceManager->chosen(), nullptr);
    ASSERT_NE(controller->mHintFirst, nullptr);
    EXPECT_EQ(controller->mHintFirst, chipAt(2, 4));
    EXPECT_EQ(controller->mHintSecond, chipAt(2, 5));
}

TEST_F(SwapControllerTest, TheCompletedLevelTakesNoMoreInput)
{
    extension->mLevelFailed = true;
    // The controller takes up the flag in its update, and a frame of zero length is enough for
    // that.
    frame_(0.0f);
    EXPECT_FALSE(controller->mInputEnabled);
    EXPECT_EQ(controller->checkLineAt(chipAt(2, 3), false), 0);
}

// The controller's two scenes, as the fixture's data gives them.
class SwapControllerScenes : public FieldTest
{
protected:
    // The markers are looked up on the root's first child, not on the root, so the scene must have
    // at least one child.
    AE::Marker* marker(AE::ISceneNode* root, const char* name) { return root->getChildren().front()->findMarker(name); }
    // The frame's node plays within the cycle's frames 6..12 (24 a second); a looped marker counts as
    // finished at once while its node goes on.
    static bool cycling(AE::ISceneNode* root)
    {
        const AE::ISceneNode* top = root->getChildren().front();
        const float time = top->getAnimation().mTime;
        // At 24 frames a second, frame 6 is 0.25 s and frame 12 is 0.5 s. The small margin allows
        // for rounding at both ends.
        return top->isPlaying() && time >= 0.25f - 1e-4f && time <= 0.5f + 1e-4f;
    }
};

TEST_F(SwapControllerScenes, TheSelectionFramePopsInAtTheCellThenCyclesAndHidesWithTheSelection)
{
    play(kBoard);
    SwapFieldController& controller = *field->mFieldController;
    AE::ISceneNode* selection = controller.mChipSelectionScene.get();
    ASSERT_NE(selection, nullptr);
    EXPECT_FALSE(selection->isEnabled()) << "hidden until a chip is selected";

    // The point (1.5, 2.5) in cell units is the middle of the cell (1, 2), while the scene is
    // expected at that cell's corner.
    controller.onPress(field->cellTopLeft(1.5f, 2.5f));
    controller.onRelease();
    EXPECT_TRUE(selection->isEnabled());
    EXPECT_EQ(selection->getPosition(), field->cellTopLeft(1.0f, 2.0f));
    EXPECT_EQ(marker(selection, "begin")->getState(), AE::Marker::kPlaying);
    frame_(0.1f);
    EXPECT_FALSE(cycling(selection)) << "the pop-in runs first";
    run(0.3f);
    EXPECT_TRUE(cycling(selection)) << "then the frame cycles";
    run(2.0f);
    EXPECT_TRUE(cycling(selection)) << "for as long as the chip is selected";
    EXPECT_EQ(selection->getColor().a(), 255) << "the field is fully shown";

    // Moving the selection restarts the pop-in there; a swap hides it.
    controller.onPress(field->cellTopLeft(2.5f, 4.5f));
    controller.onRelease();
    EXPECT_EQ(selection->getPosition(), field->cellTopLeft(2.0f, 4.0f));
    EXPECT_EQ(marker(selection, "begin")->getState(), AE::Marker::kPlaying);
    EXPECT_FALSE(cycling(selection));
    // (3, 4) is next to the selected (2, 4), so the press alone starts a swap. The scene is then
    // disabled and also moved off to the left of the field.
    controller.onPress(field->cellTopLeft(3.5f, 4.5f));
    EXPECT_FALSE(selection->isEnabled());
    EXPECT_EQ(selection->getPosition(), VX::Vector2<float>(-1000.0f, 0.0f));
}

TEST_F(SwapControllerScenes, TheNoMovesNoticePlaysWhileTheChipsMixAndStopsOnReset)
{
    play({"123456", "234561", "345612", "456123", "561234", "612345"});
    SwapFieldController& controller = *field->mFieldController;
    AE::ISceneNode* notice = controller.mNoMovesScene.get();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isEnabled());
    run(3.6f);
    ASSERT_TRUE(controller.mNoMovesVisible);
    EXPECT_TRUE(notice->isEnabled());
    EXPECT_TRUE(notice->getChildren().front()->isPlaying());
    EXPECT_GT(notice->getMaxCurrentTime(), 0.0f) << "it runs with the frames";
    // The reset comes while the notice is playing, so it has to both hide the scene and stop the
    // node beneath it.
    controller.reset(true);
    EXPECT_FALSE(notice->isEnabled());
    EXPECT_FALSE(notice->getChildren().front()->isPlaying());
}

TEST_F(FieldTest, WithoutItsScenesTheControllerSaysSoAndStillPlays)
{
    // The scenes have to be gone before play(), since the controller loads them while the level is
    // being set up.
    data.remove("chip_selection_xml");
    data.remove("no_possible_moves_xml");
    play(kBoard);
    EXPECT_TRUE(log.contains("Can't load no moves scene", "WARNING"));
    EXPECT_EQ(field->mFieldController->mChipSelectionScene, nullptr);
    field->mFieldController->onPress(field->cellTopLeft(1.5f, 2.5f));
    field->mFieldController->onRelease();
    EXPECT_TRUE(field->mFieldController->mSelectionVisible);
    // Nothing is compared here: the call only has to return when there is no scene to draw.
    field->mFieldController->drawSelectionScene();
}

// A configuration names the keys it changes; the others keep their defaults, and a back delay of 0
// is a swap back without motion.
class SwapConfigurationTest : public SwapControllerTest
{
protected:
    void SetUp() override
    {
        // The configuration must be in the data and the allocators ready before the base SetUp()
        // plays the board, because the controller reads its delays then.
        data.add("swap_controller_config_xml", R"(<?xml version="1.0"?><root><ChipSwappingBackDelay v="0"/></root>)");
        mAllocators.init(); // the configuration reader's
        SwapControllerTest::SetUp();
    }
    // The delays are the controller class's: the next test reads its own configuration again.
    ~SwapConfigurationTest() override
    {
        SwapFieldController::sChipSwappingForwardDelay = mForward;
        SwapFieldController::sChipSwappingBackDelay = mBack;
        SwapFieldController::sBonusDelay = mBonus;
    }
    VX::EngineAllocators mAllocators;
    // Initialised when the fixture is constructed, before SetUp() reads the configuration, so
    // these three hold the delays from before the test for the destructor to put back.
    const float mForward = SwapFieldController::sChipSwappingForwardDelay;
    const float mBack = SwapFieldController::sChipSwappingBackDelay;
    const float mBonus = SwapFieldController::sBonusDelay;
};

TEST_F(SwapConfigurationTest, KeysLeftOutKeepTheirDefaults)
{
    EXPECT_FLOAT_EQ(SwapFieldController::sChipSwappingForwardDelay, 0.1f);
    EXPECT_FLOAT_EQ(SwapFieldController::sBonusDelay, 0.2f);
    EXPECT_FLOAT_EQ(controller->mChipDestroyingDelay, 0.1f);
    EXPECT_FLOAT_EQ(controller->mHintDelay, 6.1f);
    EXPECT_EQ(SwapFieldController::sChipSwappingBackDelay, 0.0f) << "the key it gives";

    // A refused swap goes back at once and leaves both chips where they stand.
    chipAt(4, 1)->mGroup = chipAt(4, 2)->mGroup = 1;
    Chip* upper = chipAt(4, 1);
    Chip* lower = chipAt(4, 2);
    press(4, 1);
    press(4, 2);
    // Only the way forward takes time, about 0.1 s. With the default way back it would be about
    // 0.2 s and miss the limit.
    EXPECT_LT(swapTime(), 0.15f);
    for (const Chip* chip : {upper, lower})
    {
        EXPECT_EQ(chip->mInterpolatedOffset, VX::Vector2<float>(0.0f, 0.0f));
        EXPECT_EQ(chip->mState, STND);
    }
}

} // namespace
