// The flurn bank level of ours played headless: aimed moves blow the tufts away and fill the
// counter while the wind brings tufts back, until the level is won; a save in the middle keeps
// the count and the tufts and still hears; a level whose moves run out is lost.
#include "game/game_elements/field_objects/closing_window_game_element.h"
#include "game/game_elements/field_objects/flurn_bank_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "field_object_levels.h"

#include <algorithm>
#include <cmath>

namespace {

using field_object_test::Cell2;

class FlurnBankLevel : public field_object_test::FieldObjectLevel
{
protected:
    FlurnBankGameElement* bank() const { return element<FlurnBankGameElement>("FlurnBankGameElement"); }
    // Lying tufts first; the counted colours while none lie in a line.
    bool onTuft(const Cell2& cell) const { return field_object_test::onTuft(*bank(), cell); }
    bool counted(const Cell2& cell) const
    {
        const Chip* chip = field->getCell(cell.x, cell.y)->chip;
        return chip && chip->mGroup >= 1 && chip->mGroup <= 3;
    }
    void aimed()
    {
        if (!field_object_test::AimedSwap(*field)([&](const Cell2& cell) { return onTuft(cell); }))
            ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return counted(cell); }));
        else
            run(4.0f);
    }
};

TEST_F(FlurnBankLevel, TuftsBlowAwayAndTheCounterFillsUntilTheLevelIsWon)
{
    ASSERT_NO_FATAL_FAILURE(start("level_flurn_bank_xml"));
    goal->progress = 1.0f;
    ASSERT_NE(bank(), nullptr);
    EXPECT_EQ(bank()->mLying.size(), 12u);
    EXPECT_NE(bank()->mBankScene->getTextNode(), nullptr);
    int moves = 0;
    for (; moves < 50 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
        ASSERT_NO_FATAL_FAILURE(aimed());
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves, " << bank()->mBlown.size() << " blown";
    EXPECT_GT(bank()->getProgress(), 0.999f);
    run(3.0f);
    EXPECT_NEAR(bank()->mBankScene->mValue, 0.0f, 0.02f) << "the bank shows none lying";
}

TEST_F(FlurnBankLevel, ASaveInTheMiddleKeepsTheCountAndTheTufts)
{
    ASSERT_NO_FATAL_FAILURE(start("level_flurn_bank_xml"));
    for (int i = 0; i < 12 && (bank()->mBlown.size() < 2 || bank()->mCounter->getProgress() <= 0.0f); ++i)
        ASSERT_NO_FATAL_FAILURE(aimed());
    run(2.0f);
    const auto lying = [&] {
        return std::count_if(bank()->mLying.begin(), bank()->mLying.end(), [](const auto& c) { return c->visible; });
    };
    const auto stillLying = lying();
    const std::size_t blown = bank()->mBlown.size();
    const float counter = bank()->mCounter->getProgress();
    ASSERT_GT(blown, 0u);
    ASSERT_GT(counter, 0.0f);

    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_flurn_bank_xml"));
    EXPECT_EQ(lying(), stillLying) << "a tuft blowing away when saved comes back blown";
    EXPECT_FLOAT_EQ(bank()->mCounter->getProgress(), counter);
    EXPECT_TRUE(bank()->mTrigger->mActive) << "the loaded bank still hears its chips";
}

TEST_F(FlurnBankLevel, RunningOutOfMovesLosesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_flurn_bank_xml", 2));
    EXPECT_LT(bank()->getProgress(), 1.0f);
}

// The puzzle's level with the flurn bank and the closing window builds both and plays them.
TEST_F(FlurnBankLevel, ThePuzzleLevelWithTheBankAndTheWindowPlaysThem)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_3_8_xml"));
    ASSERT_NE(bank(), nullptr);
    auto* window = element<ClosingWindowGameElement>("ClosingWindowGameElement");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(bank()->mLying.size(), 6u);
    EXPECT_NE(window->mWindBreathMarker, nullptr);
    for (int i = 0; i < 6; ++i)
        ASSERT_NO_FATAL_FAILURE(aimed());
    EXPECT_GT(bank()->getProgress(), 0.0f);
}

} // namespace
