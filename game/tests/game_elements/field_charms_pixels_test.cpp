// The amulet, the flurn bank and the closing window drawn by their own elements on levels of ours,
// off screen, against their reference images: the amulet's light in flight, the bank while the
// wind brings a tuft back, the window half closed with frozen chips.
#include "game/game_elements/field_objects/closing_window_game_element.h"
#include "game/game_elements/field_objects/flurn_bank_game_element.h"
#include "game/game_elements/field_objects/put_chip_counter.h"
#include "game/game_elements/field_objects/put_chip_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_drawing.h"
#include "render/animation.h"

#include "field_object_levels.h"

#include <cmath>

namespace {

using field_object_test::Cell2;

class FieldCharmsPixels : public goal_test::GoalPixels
{
protected:
    // The aimed swap, else (none, or refused as a swap with the amulet is) the hint's move.
    void aimed(const field_object_test::Wanted& wanted)
    {
        const std::uint32_t before = field->mFieldController->mMoveCounter;
        if (field_object_test::AimedSwap(*field)(wanted))
            run(4.0f);
        if (field->mFieldController->mMoveCounter == before)
        {
            ASSERT_NO_FATAL_FAILURE(move());
        }
    }
    bool counted(const Cell2& cell) const
    {
        const Chip* chip = field->getCell(cell.x, cell.y)->chip;
        return chip && chip->mGroup >= 1 && chip->mGroup <= 3;
    }
    bool expectDrawn(const char* ref, bool withBack)
    {
        return VX::test::matchesReference(ref, drawnQuarter([&] {
                                              drawElements();
                                              if (withBack && backScene)
                                                  AE::drawScene(backScene.get());
                                          }),
                                          320, 240, 3);
    }
};

TEST_F(FieldCharmsPixels, TheAmuletsLightFliesToThePanel)
{
    ASSERT_NO_FATAL_FAILURE(useBackScene("put_chip_back_xml"));
    ASSERT_NO_FATAL_FAILURE(start("level_put_chip_xml"));
    auto* queue = element<PutChipCounter>("PutChipCounter");
    ASSERT_NE(queue, nullptr);
    PutChipGameElement* amulet = queue->putChip();
    for (int i = 0; i < 40 && queue->getCurrentIndex() == 0 && !mode->mLevelFailed; ++i)
        ASSERT_NO_FATAL_FAILURE(aimed([&](const Cell2& cell) { return counted(cell); }));
    run(0.5f);
    ASSERT_NE(amulet->mChip, nullptr);
    // As the level test lines it up: a swap of (5, 8) and (5, 9) takes the chip under the amulet.
    const int colour = field->getCell(4, 9)->chip->mGroup;
    field->getCell(3, 9)->chip->mGroup = colour;
    field->getCell(5, 8)->chip->mGroup = colour;
    for (int i = 0; i < 3 && !amulet->mCollected; ++i)
        ASSERT_NO_FATAL_FAILURE(aimed([&](const Cell2& cell) { return cell.x == 4 && cell.y == 9; }));
    ASSERT_TRUE(amulet->mCollected);
    // The moves settle for four seconds after each: the light has landed; fly it again, half way.
    backScene->findMarker("amulet_pick")->play(true);
    amulet->mPickAnimation->mTime = 0.0f;
    amulet->mPickAnimation->mPlaying = true;
    run(0.5f);
    EXPECT_TRUE(expectDrawn("field_amulet_light_flying", true));
}

TEST_F(FieldCharmsPixels, TheWindBringsATuftBackToTheBank)
{
    ASSERT_NO_FATAL_FAILURE(start("level_flurn_bank_xml"));
    auto* bank = element<FlurnBankGameElement>("FlurnBankGameElement");
    ASSERT_NE(bank, nullptr);
    for (int i = 0; i < 8 && bank->mBlown.size() < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(aimed([&](const Cell2& cell) {
            for (const auto& cluster : bank->mLying)
                if (cluster->visible && std::floor(cluster->position.x) == cell.x && std::floor(cluster->position.y) == cell.y)
                    return true;
            return false;
        }));
    ASSERT_FALSE(bank->mBlown.empty());
    bank->windBreath();
    run(0.3f);
    EXPECT_TRUE(expectDrawn("field_flurn_bank_wind", false));
}

TEST_F(FieldCharmsPixels, TheWindowHalfClosedWithFrozenChips)
{
    ASSERT_NO_FATAL_FAILURE(start("level_closing_window_xml"));
    auto* window = element<ClosingWindowGameElement>("ClosingWindowGameElement");
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 30 && window->getProgress() < 0.5f; ++i)
        ASSERT_NO_FATAL_FAILURE(aimed([&](const Cell2& cell) { return counted(cell); }));
    ASSERT_GE(window->getProgress(), 0.5f);
    ASSERT_LT(window->getProgress(), 0.8f);
    run(1.0f);
    if (window->frozenChips() == 0)
        window->freezeChips(); // the matches broke the last breath's ice: the next breath's
    ASSERT_GT(window->frozenChips(), 0);
    EXPECT_TRUE(expectDrawn("field_window_half_closed", false));
}

} // namespace
