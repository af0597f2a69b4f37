// The closing window level of ours played headless: aimed moves fill the counter and close the
// shutters while every fourth move's breath freezes chips (never more than six at once), until
// the level is won; a save in the middle keeps the count; a level whose moves run out is lost.
#include "game/game_elements/field_objects/closing_window_game_element.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "field_object_levels.h"

#include <algorithm>

namespace {

using field_object_test::Cell2;

class ClosingWindowLevel : public field_object_test::FieldObjectLevel
{
protected:
    ClosingWindowGameElement* window() const { return element<ClosingWindowGameElement>("ClosingWindowGameElement"); }
    bool counted(const Cell2& cell) const
    {
        const Chip* chip = field->getCell(cell.x, cell.y)->chip;
        return chip && chip->mGroup >= 1 && chip->mGroup <= 3;
    }
};

TEST_F(ClosingWindowLevel, TheWindowClosesAsTheCounterFillsWhileBreathsFreezeChips)
{
    ASSERT_NO_FATAL_FAILURE(start("level_closing_window_xml"));
    goal->progress = 1.0f;
    ASSERT_NE(window(), nullptr);
    ASSERT_NE(window()->mWindBreathMarker, nullptr);
    ASSERT_NE(window()->mBreathNode, nullptr);
    int mostFrozen = 0;
    int moves = 0;
    for (; moves < 40 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
    {
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return counted(cell); }));
        mostFrozen = std::max(mostFrozen, window()->frozenChips());
    }
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves";
    EXPECT_GT(mostFrozen, 0) << "breaths froze chips on the way";
    EXPECT_LE(mostFrozen, 6);
    run(3.0f);
    EXPECT_NEAR(window()->mOpenedWindow->mValue, 1.0f, 0.01f) << "the shutters are closed";
}

TEST_F(ClosingWindowLevel, ASaveInTheMiddleKeepsTheCount)
{
    ASSERT_NO_FATAL_FAILURE(start("level_closing_window_xml"));
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return counted(cell); }));
    const float progress = window()->getProgress();
    ASSERT_GT(progress, 0.0f);
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_closing_window_xml"));
    EXPECT_FLOAT_EQ(window()->getProgress(), progress);
    EXPECT_TRUE(window()->mCounter->mChipCounterTrigger->mActive) << "the loaded counter still hears";
}

TEST_F(ClosingWindowLevel, RunningOutOfMovesLosesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_closing_window_xml", 2));
    EXPECT_LT(window()->getProgress(), 1.0f);
}

} // namespace
