// The closing window level of ours played headless: aimed moves fill the counter and close the
// shutters while every fourth move's breath freezes chips (never more than six at once), until
// the level is won; a save in the middle keeps the count; a level whose moves run out is lost.
#include "game/game_elements/field_objects/closing_window_game_element.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "field_object_levels.h"
#include "older_save.h"

#include <algorithm>
#include <regex>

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

// Its breath blows at every fourth move: a save two moves on keeps them, and the display of the
// wait stands where it stood, part way to its second step; the next breath comes two moves after
// the load, as it would have. A save from before they were kept starts the wait again, its display
// at the start; a damaged count below 0 is taken as none, not as moves owed.
TEST_F(ClosingWindowLevel, ASaveKeepsTheMovesTowardTheNextBreathAndTheirDisplay)
{
    const struct
    {
        const char* what;
        const char* edit; // a member taken out, or the count's text put in
        int waited;       // moves counted after the load
        int afterTwo;     // two moves on
    } kLoads[] = {{"saved", nullptr, 2, 0}, {"older", "older", 0, 2}, {"damaged", "-5", 0, 2}};
    for (const auto& c : kLoads)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(start("level_closing_window_xml"));
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return counted(cell); }));
        ASSERT_NO_FATAL_FAILURE(move(0.5f));
        ASSERT_EQ(window()->mMovesSinceBreath, 2);
        const float shown = window()->mBreathScene->mValue;
        ASSERT_GT(shown, 1.0f / 3.0f + 1e-3f);
        ASSERT_LT(shown, 2.0f / 3.0f - 1e-3f) << "the display still eases";
        ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_closing_window_xml", [&](std::string& saved) {
            const std::string older = c.edit ? c.edit : "";
            if (older == "older")
                saved = withoutMember(withoutMember(saved, "mMovesSinceBreath"), "mBreathScene");
            else if (!older.empty())
                saved = std::regex_replace(saved, std::regex("<mMovesSinceBreath v=\"2\""),
                                           "<mMovesSinceBreath v=\"" + older + "\"");
        }));
        EXPECT_EQ(window()->mMovesSinceBreath, c.waited);
        if (!c.edit || std::string(c.edit) == "older") {
            EXPECT_FLOAT_EQ(window()->mBreathScene->mValue, c.edit ? 0.0f : shown);
        }
        for (int i = 0; i < 2; ++i)
            ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return counted(cell); }));
        EXPECT_EQ(window()->mMovesSinceBreath, c.afterTwo) << "a breath came at the fourth move, and only then";
    }
}

TEST_F(ClosingWindowLevel, RunningOutOfMovesLosesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_closing_window_xml", 2));
    EXPECT_LT(window()->getProgress(), 1.0f);
}

} // namespace
