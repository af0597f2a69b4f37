// The wandering boss and the crystal drawn by their own elements on levels of ours, off screen,
// against their reference images: the boss the moment a bonus chip hits it, its comets on their
// way to the meter; the fog half-receded over the crystal's columns.
#include "game/game_elements/field_objects/boss2_game_element.h"
#include "game/game_elements/field_objects/boss_crystal_game_element.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/chip.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "field_object_levels.h"

namespace {

class FieldBossesPixels : public goal_test::GoalPixels
{
};

TEST_F(FieldBossesPixels, TheBossHitAndTheFogHalfRecededDrawAsTheirElementsDriveThem)
{
    ASSERT_NO_FATAL_FAILURE(start("level_boss_xml"));
    auto* boss = element<Boss2GameElement>("Boss2GameElement");
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->bossStage, Boss2GameElement::kStanding);
    // A bonus chip set off in its block, as a blast reports it.
    Chip* chip = field->getCell(4, 3)->chip;
    ASSERT_NE(chip, nullptr);
    chip->mBehaviors.mDestroyedTypes.push_back(6);
    std::vector<Chip*> batch{chip};
    boss->onChipsDestroyed(&batch);
    ASSERT_EQ(boss->mTotalHits, 1);
    run(0.3f);
    EXPECT_TRUE(VX::test::matchesReference("field_boss_hit", drawnQuarter([&] { drawElements(); }), 320, 240, 3));

    ASSERT_NO_FATAL_FAILURE(start("level_crystal_xml"));
    auto* crystal = element<BossCrystalGameElement>("BossCrystalGameElement");
    ASSERT_NE(crystal, nullptr);
    // Half of the fog gone: 0.5 .. 1.0 is its whole way.
    crystal->mFogProgress->mTargetValue = 0.75f;
    run(4.0f);
    EXPECT_EQ(crystal->mFogFrontRow, 2);
    EXPECT_TRUE(VX::test::matchesReference("field_fog_half_receded", drawnQuarter([&] { drawElements(); }), 320, 240, 3));
}

} // namespace
