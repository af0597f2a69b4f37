// The rotor and the bell lines drawn by their own elements on levels of ours, off screen, against
// their reference images: the wheel half way through a quarter turn with a comet on its way to a
// pod, and both lines half way through a step with bells lit.
#include "game/game_elements/field_objects/ding_dong_game_element.h"
#include "game/game_elements/field_objects/rotor_game_element.h"

#include "animationeditor/marker.h"

#include "field_object_levels.h"

namespace {

using field_object_test::Cell2;

class FieldWheelPixels : public goal_test::GoalPixels
{
protected:
    bool expectDrawn(const char* ref)
    {
        return VX::test::matchesReference(ref, drawnQuarter([&] { drawElements(); }), 320, 240, 3);
    }
};

TEST_F(FieldWheelPixels, TheRotorTurnsAQuarter)
{
    ASSERT_NO_FATAL_FAILURE(start("level_rotor_xml"));
    auto* rotor = element<RotorGameElement>("RotorGameElement");
    ASSERT_NE(rotor, nullptr);
    // A pod with a chip in it, then a turn caught in the middle.
    rotor->mClusters[1].mCurrentCollectedChipsCount = 1;
    run(2.0f);
    rotor->rotate();
    run(0.5f);
    ASSERT_TRUE(rotor->mRotationNode->isPlaying());
    EXPECT_TRUE(expectDrawn("field_rotor_turning"));
}

TEST_F(FieldWheelPixels, BothLinesStepWithBellsLit)
{
    ASSERT_NO_FATAL_FAILURE(start("level_ding_dong_xml"));
    auto* bells = element<DingDongGameElement>("DingDongGameElement");
    ASSERT_NE(bells, nullptr);
    for (auto* line : {bells->mDing.get(), bells->mDong.get()})
    {
        for (int part = 0; part < 4; ++part)
            line->mPartMarkers[static_cast<std::size_t>(part * 2)]->play(true);
        line->mStepMarkers[0]->play(true);
    }
    run(0.4f);
    EXPECT_TRUE(expectDrawn("field_lines_stepping"));
}

} // namespace
