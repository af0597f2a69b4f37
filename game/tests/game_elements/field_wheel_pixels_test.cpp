// The rotor drawn by its own element on a level of ours, off screen, against its reference image:
// the wheel half way through a quarter turn.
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

} // namespace
