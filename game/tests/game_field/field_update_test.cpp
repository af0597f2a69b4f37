// The field's frame: the appearance phases, chip destruction and its order, reservations, the
// suspend time, shakes and the level time.
#include "field_fixture.h"

#include "game/game_field/effects/combo_system.h"
#include "game/game_elements/core/game_elements_manager.h"

namespace {

using fieldtest::FieldTest;

// No line; one move: swapping (2, 4) and (3, 4) lines up three 6s in column 2.
const std::vector<std::string> kBoard = {"152311", "341462", "453535", "232624", "216146", "516331"};

// An element that counts its updates (a goal never reached).
struct Counter : IGameElement
{
    using IGameElement::IGameElement;
    // Counting calls, not summing time, lets a test prove that elements are still updated while
    // the chips are held still.
    void update(float) override { ++updates; }
    float getProgress() override { return 0.0f; }
    int updates = 0;
};

class FieldUpdateTest : public FieldTest
{
protected:
    // Call it after a level is loaded: the counter is built for the element manager the field has
    // at that moment, and joins that level's elements.
    Counter* addCounter()
    {
        auto* counter = new Counter(levelElements(field), extension.get());
        levelElements(field)->addElement(counter);
        return counter;
    }
};

// Follows mAppearancePhase from 1 to 3: the mode's field alpha ends phase 1, the renderer's fade
// ends phase 2, and chips start to move in phase 3.
TEST_F(FieldUpdateTest, TheFieldAppearsThenFadesInThenPlays)
{
    makeField();
    // The dots are empty cells. Rows of the text start at field row 1, so the empty cell (0, 2)
    // lies right under the 1 at (0, 1), which would drop into it if chips could move.
    ASSERT_TRUE(loadLevel(fieldtest::levelXml({"1.2", "..3"})));
    EXPECT_EQ(field->mAppearancePhase, 1);
    EXPECT_EQ(field->mGameFieldRenderer->mFadeValue, 0.0f);
    Counter* counter = addCounter();

    // The mode eases its field appearance toward 1 every frame; held at a half, the field keeps appearing.
    for (int i = 0; i < 60; ++i)
    {
        extension->mGamefieldAlpha = 0.5f;
        frame_(1.0f / 60.0f);
    }
    EXPECT_EQ(field->mAppearancePhase, 1);
    EXPECT_GT(counter->updates, 50) << "elements run while the field appears";
    EXPECT_EQ(chipAt(0, 2), nullptr) << "no chip moves or is born yet";

    // A value just short of 1 ends the phase, so the easing does not have to land on exactly 1.
    extension->mGamefieldAlpha = 0.9995f;
    frame_(1.0f / 60.0f);
    EXPECT_EQ(field->mAppearancePhase, 2);
    EXPECT_EQ(field->mGameFieldRenderer->mFadeTarget, 1.0f);
    float fading = 0.0f;
    // The 5 s limit ends the loop even if the phase never changes; the checks below then fail
    // instead of the test hanging. A 2 s fade takes about 120 of these frames, and the tolerance
    // of 0.05 s allows three more or fewer.
    while (field->mAppearancePhase == 2 && fading < 5.0f)
    {
        frame_(1.0f / 60.0f);
        fading += 1.0f / 60.0f;
    }
    EXPECT_EQ(field->mAppearancePhase, 3);
    EXPECT_NEAR(fading, 2.0f, 0.05f) << "the renderer's fade takes 2 s";
    EXPECT_FALSE(levelElements(field)->mActivated);
    // Activation comes one frame after phase 3 is reached, not in the frame that reaches it.
    frame_(1.0f / 60.0f);
    EXPECT_TRUE(levelElements(field)->mActivated);
    run(5.0f);
    for (const std::string& row : board())
        EXPECT_EQ(row.find('.'), std::string::npos) << "the respawn fills the field";
}

TEST_F(FieldUpdateTest, ATwoLayerChipSurvivesOneDestruction)
{
    play(kBoard);
    Chip* armoured = chipAt(1, 1);
    armoured->mBehaviors.add(Behavior::create(Behavior::typeFromName("Cristal"), 0));
    // Read before the first call, so the final difference of 10 covers both destructions and shows
    // that losing a layer scores nothing.
    const std::uint32_t points = field->mGamePoints;
    // The chip now has two layers, the added one over its own. This call takes one and leaves the
    // chip standing in an unreserved cell.
    field->destroyChip(armoured, false, false);
    EXPECT_EQ(armoured->mBehaviors.getCount(), 1u);
    EXPECT_EQ(chipAt(1, 1), armoured);
    EXPECT_FALSE(field->getCell(1, 1)->reserved);
    EXPECT_FALSE(armoured->mDestroyed);

    // With one layer left the chip itself goes: the call empties the cell at once, but reserves it
    // and queues it in reservedAfterDestroyingCells, so it is not yet free for another chip.
    field->destroyChip(armoured, false, false);
    EXPECT_TRUE(armoured->mDestroyed);
    EXPECT_EQ(chipAt(1, 1), nullptr);
    EXPECT_TRUE(field->getCell(1, 1)->reserved);
    EXPECT_EQ(field->reservedAfterDestroyingCells, std::vector<Cell*>{field->getCell(1, 1)});
    EXPECT_EQ(field->mGamePoints, points + 10) << "points once, when the chip goes";
}

// A level started again (a restart, the next level) while a destroyed chip's cell waits to be freed:
// the wait ends in the new level's grid, never in the cells of the one that is gone.
TEST_F(FieldUpdateTest, ALevelLoadedWhileACellIsReservedForgetsTheOldGridsCells)
{
    play(kBoard);
    field->destroyChip(chipAt(1, 1), false, false);
    ASSERT_EQ(field->reservedAfterDestroyingCells.size(), 1u);
    play(kBoard);
    EXPECT_TRUE(field->reservedAfterDestroyingCells.empty());
    EXPECT_FALSE(field->getCell(1, 1)->reserved);
    // Runs past the destroying delay, so the frames that would have freed the old cell are played
    // on the new grid.
    run(1.0f);
}

TEST_F(FieldUpdateTest, DestructionLeavesNonStandingDestroyedAndRemovedChipsAlone)
{
    play(kBoard);
    const std::uint32_t points = field->mGamePoints;
    field->destroyChip(nullptr, true, false);
    // The unary plus turns each lambda into a plain function pointer. Without it the four have
    // different closure types and the braced list has no common type to loop over.
    for (auto change : {+[](Chip* c) { c->mState = FALL; }, +[](Chip* c) { c->mState = ANIM; },
                        +[](Chip* c) { c->mState = DSTR; }, +[](Chip* c) { c->mRemoved = true; }})
    {
        Chip* chip = chipAt(3, 3);
        change(chip);
        field->destroyChip(chip, true, false);
        EXPECT_EQ(chip->mBehaviors.getCount(), 1u);
        EXPECT_EQ(chipAt(3, 3), chip);
        // Undo the change so that the next case differs from a standing chip in one thing alone;
        // the last case has mRemoved set while the state is still STND.
        chip->mState = STND;
        chip->mRemoved = false;
    }
    EXPECT_EQ(field->mGamePoints, points);
    // The calls pass the same flags as the first destruction in the next test, which does leave a
    // score text, so an empty list shows that they stopped early.
    EXPECT_TRUE(field->mGameFieldRenderer->mScoreTexts.empty());
}

TEST_F(FieldUpdateTest, DestructionCountsScoresAndLeavesItsDrawables)
{
    play(kBoard);
    Chip* chip = chipAt(2, 4);
    field->destroyChip(chip, true, false);
    ASSERT_EQ(field->mGameFieldRenderer->mScoreTexts.size(), 1u);
    // Cells are 90 wide and the field starts at 100, so the middle of cell (2, 4) is (100 + 225,
    // 100 + 405) = (325, 505). The drawable below starts at x = 280, half a cell to the left.
    const GameFieldRenderer::ScoreText& text = field->mGameFieldRenderer->mScoreTexts[0];
    // At the chip's own point (not corrected by half a cell), with its points and colour.
    EXPECT_EQ(text.position, VX::Vector2<float>(100.0f + 2.5f * 90.0f, 100.0f + 4.5f * 90.0f));
    EXPECT_EQ(text.text, u"+10");
    EXPECT_EQ(text.color.argb, GameFieldRenderer::groupColor(chip->mGroup).argb);
    ASSERT_EQ(field->mFieldEffects.size(), 1u);
    EXPECT_EQ(field->mFieldEffects[0].x, 100.0f + 2.0f * 90.0f) << "destroy drawables sit at the cell's corner";
    EXPECT_EQ(field->mFieldEffects[0].layer, 3);
    EXPECT_EQ(profileData().mTotalStats.mTotalChips, 1u);

    // Silent: no drawables. During the rush: double points.
    field->mFieldController->mComboSystem->mRushTimer = 1.0f;
    // No frame runs between setting the rush timer and the destruction, so the rush is still on
    // and the chip's 10 points become 20.
    const std::uint32_t before = field->mGamePoints;
    field->destroyChip(chipAt(3, 4), false, true);
    EXPECT_EQ(field->mFieldEffects.size(), 1u);
    EXPECT_EQ(field->mGamePoints, before + 20);

    // Once the level is finished chips still go, for no points.
    field->mFinished = true;
    // The rush timer is still set here, so the unchanged points show that a finished level
    // outweighs the doubling.
    Chip* last = chipAt(4, 4);
    field->destroyChip(last, false, false);
    EXPECT_TRUE(last->mDestroyed);
    EXPECT_EQ(field->mGamePoints, before + 20);
}

// Among the bonus types the lower number wins, whatever the order of the layers: {2, 1} raises
// Destroyed1 alone. Types 1 to 3 also add one to the profile's bonuses. Type 4 has a counter but
// is no bonus, so {4, 3} counts as Destroyed3, and type 6 counts as plain.
TEST_F(FieldUpdateTest, EachDestructionRaisesOneCounterByItsHighestBonus)
{
    play(kBoard);
    // Layers of these types over a plain one, without actions of their own.
    const struct
    {
        std::vector<std::int32_t> types;
        int counter;
        bool bonus;
    } cases[] = {
        {{1}, GameField::Destroyed1, true},     {{2}, GameField::Destroyed2, true},
        {{3}, GameField::Destroyed3, true},     {{2, 1}, GameField::Destroyed1, true},
        {{4}, GameField::Destroyed4, false},    {{}, GameField::DestroyedPlain, false},
        {{6}, GameField::DestroyedPlain, false}, {{4, 3}, GameField::Destroyed3, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.counter);
        // The cases share one cell, so it is emptied before the next chip is made there; {0.5f,
        // 6.5f} is the middle of cell (0, 6).
        field->getCell(0, 6)->chip = nullptr;
        Chip* chip = field->createChipInCell({0.5f, 6.5f}, "Simple_1");
        for (std::int32_t type : c.types)
        {
            auto* layer = new Behavior();
            layer->mTypeId = type;
            chip->mBehaviors.add(layer);
        }
        // The counters keep growing from case to case, so each case is judged by the difference
        // from this copy.
        std::uint32_t before[GameField::DestroyedCounterCount];
        std::copy(std::begin(field->mDestroyedChips), std::end(field->mDestroyedChips), before);
        const std::uint64_t bonuses = profileData().mTotalStats.mTotalBonuses;
        field->destroyChip(chip, false, true);
        // Going through all the counters also catches a destruction that raises a second one.
        for (int counter = 0; counter < GameField::DestroyedCounterCount; ++counter)
            EXPECT_EQ(field->mDestroyedChips[counter] - before[counter], counter == c.counter ? 1u : 0u) << counter;
        EXPECT_EQ(profileData().mTotalStats.mTotalBonuses - bonuses, c.bonus ? 1u : 0u);
    }
}

TEST_F(FieldUpdateTest, AReservedCellWaitsForTheDelayAndForwardSwaps)
{
    play(kBoard);
    const float saved = SwapFieldController::sChipSwappingForwardDelay;
    // Half a second keeps the swap moving forward at the 0.2 s check and lets it finish before the
    // one at 0.6 s.
    SwapFieldController::sChipSwappingForwardDelay = 0.5f;
    field->destroyChip(chipAt(5, 6), false, false);
    // A swap elsewhere is running forward.
    field->mFieldController->onPress({100.0f + 45.0f, 100.0f + 90.0f + 45.0f});
    // The two presses fall in the middle of cells (0, 1) and (0, 2): y = 235 and y = 325 with
    // cells 90 high. These neighbours are far from the reserved cell, so it waits for a swap it
    // has no part in.
    field->mFieldController->onPress({100.0f + 45.0f, 100.0f + 180.0f + 45.0f});
    ASSERT_EQ(field->mFieldController->mSwaps.size(), 1u);
    run(0.2f);
    EXPECT_TRUE(field->getCell(5, 6)->reserved) << "the swap is still moving";
    run(0.4f);
    EXPECT_FALSE(field->getCell(5, 6)->reserved);
    EXPECT_TRUE(field->reservedAfterDestroyingCells.empty());
    SwapFieldController::sChipSwappingForwardDelay = saved;

    // Without a swap the reservation ends after the destroying delay.
    field->destroyChip(chipAt(4, 6), false, false);
    // The two checks put the destroying delay between 0.05 s and 0.15 s.
    run(0.05f);
    EXPECT_TRUE(field->getCell(4, 6)->reserved);
    run(0.1f);
    EXPECT_FALSE(field->getCell(4, 6)->reserved);
}

TEST_F(FieldUpdateTest, TheSuspendTimeHoldsChipsButNotTheControllerOrTheElements)
{
    play(kBoard);
    Counter* counter = addCounter();
    frame_(0.0f);
    // This chip stands right over the cell about to be emptied, so it would be the first to fall.
    Chip* above = chipAt(2, 5);
    field->destroyChip(chipAt(2, 6), false, false);
    field->mEstimateSuspendTime = 1.0f;
    // Starting from zero, a value still at zero after 0.9 s shows that the click time is held as
    // well.
    field->mLastFieldClickTime = 0.0f;
    const float hintTimer = field->mFieldController->mHintTimer;
    const int updates = counter->updates;
    run(0.9f);
    EXPECT_EQ(chipAt(2, 5), above) << "nothing falls";
    EXPECT_EQ(above->mState, STND);
    EXPECT_EQ(chipAt(2, 6), nullptr) << "nothing is born";
    EXPECT_EQ(field->mLastFieldClickTime, 0.0f);
    EXPECT_GT(field->mFieldController->mHintTimer, hintTimer);
    EXPECT_GE(counter->updates - updates, 50);
    // The suspend time has 0.1 s left, so about 1.4 s remain for the fall.
    run(1.5f);
    EXPECT_EQ(chipAt(2, 6), above) << "once it is over the chip falls";
}

TEST_F(FieldUpdateTest, AShakeInARadiusReachesOnlyChipsOnTheField)
{
    play(kBoard);
    // Row 0 lies above the board's first row. This chip is one cell from the shake's centre, as
    // near as (1, 1), so its row and not its distance keeps it still.
    Chip* spawned = field->createChipInCell({0.5f, 0.5f}, "Simple_3");
    // The centre (0.5, 1.5) is the middle of cell (0, 1). Chips are pushed away from it: (1, 1),
    // one cell off, to the right, and (0, 3), two cells off, straight down with no sideways part.
    // At three cells (3, 1) is out of reach.
    field->shakeChipsInRadius(3.0f, 1.0f, 0.5f, 1.5f);
    // Only the tasks are advanced, not the field, so no falling or matching mixes with the shake.
    tasks.update(0.1f);
    EXPECT_EQ(spawned->mShaking, VX::Vector2<float>()) << "row 0 gets no task";
    EXPECT_EQ(chipAt(0, 1)->mShaking, VX::Vector2<float>()) << "the centre: zero push";
    EXPECT_GT(chipAt(1, 1)->mShaking.x, 0.0f);
    EXPECT_GT(chipAt(0, 3)->mShaking.y, 0.0f);
    EXPECT_EQ(chipAt(3, 1)->mShaking, VX::Vector2<float>()) << "outside the radius";
    EXPECT_EQ(chipAt(0, 3)->mShaking.x, 0.0f);
}

TEST_F(FieldUpdateTest, TheLevelTimeRunsWhileTheModeSaysSoUntilTheLevelEnds)
{
    play(kBoard);
    const float start = field->mElapsedLevelTime;
    run(0.5f);
    EXPECT_NEAR(field->mElapsedLevelTime - start, 0.5f, 0.02f);
    extension->mLevelTimerRunning = false;
    run(0.5f);
    EXPECT_NEAR(field->mElapsedLevelTime - start, 0.5f, 0.02f);
    // The timer is switched on again so that the failed level alone can explain why the time
    // stops.
    extension->mLevelTimerRunning = true;
    extension->mLevelFailed = true;
    run(0.5f);
    EXPECT_TRUE(field->mFinished);
    // The 0.02 s tolerance leaves room for about one frame of 1/60 s before the level counts as
    // finished.
    EXPECT_NEAR(field->mElapsedLevelTime - start, 0.5f, 0.02f);
}

} // namespace
