// The bombs, ropes and the other field objects of their family drawn with the field (their chips'
// marks are the field's, their scenes the elements') on levels of ours, off screen, against their
// reference images: what the player sees of each at a moment of its play.
#include "game/game_elements/field_objects/cross_game_element.h"
#include "game/game_elements/field_objects/hit_elements_game_element.h"
#include "game/game_elements/field_objects/row_game_element.h"
#include "game/game_field/game_field.h"

#include "field_object_levels.h"

#include <functional>

namespace {

using field_object_test::Cell2;

class FieldObjectsTwoPixels : public goal_test::GoalPixels
{
};

struct Shown
{
    const char* level;
    int moves;     // the hint's, before aiming
    Cell2 aimRow;  // a swap aimed at this board row (y >= 1), then frames until `ready`
    const char* ref;
    std::function<bool()> ready; // null: 0.3 s after the moves
};

TEST_F(FieldObjectsTwoPixels, EachFieldObjectDrawsAsItsElementDrivesIt)
{
    const auto lightningShows = [this] {
        auto* cross = element<CrossGameElement>("CrossGameElement");
        return cross && cross->mSelectedRow >= 0 && cross->mHorizontalLightning && cross->mHorizontalLightning->isEnabled();
    };
    const auto waveHalfWay = [this] {
        auto* totem = element<RowGameElement>("RowGameElement");
        return totem && totem->mWaveFlying && totem->mWaveTime >= totem->mWaveDuration * 0.5f;
    };
    const auto hitMidStage = [this] {
        auto* hits = element<HitElementsGameElement>("HitElementsGameElement");
        return hits && hits->mElements[0]->chipsDestroyed >= 8;
    };
    const Shown shown[] = {
        // A bomb two moves on: its count at 1, jolting, over its chip at the top of the field.
        {"level_bombs_xml", 2, {0, 0}, "field_bomb_counting", nullptr},
        // The rope over its tied chips as the level starts, the bottom cells it holds empty.
        {"level_ropes_xml", 0, {0, 0}, "field_rope_tied", nullptr},
        // The laser along the bottom row up to its prism, the two closed cells under their plates.
        {"level_reservers_xml", 0, {0, 0}, "field_laser_beam", nullptr},
        // The horizontal lightning along the row a swap's line selected.
        {"level_crosses_xml", 0, {0, 4}, "field_cross_lightning", lightningShows},
        // A shock wave half way from its swap to the totem.
        {"level_totems_xml", 0, {0, 5}, "field_totem_wave", waveHalfWay},
        // The idol cracked to its first stage by row lines.
        {"level_hit_elements_xml", 0, {0, 0}, "field_hit_element_stage", hitMidStage},
    };
    for (const Shown& s : shown)
    {
        SCOPED_TRACE(s.level);
        mode.reset();
        ASSERT_NO_FATAL_FAILURE(start(s.level));
        for (int i = 0; i < s.moves; ++i)
            ASSERT_NO_FATAL_FAILURE(move());
        if (s.aimRow.y >= 1)
        {
            ASSERT_TRUE(field_object_test::AimedSwap(*field)([&](const Cell2& cell) { return cell.y == s.aimRow.y; }));
        }
        if (s.ready)
        {
            int frames = 0;
            for (; frames < 60 * 60 && !s.ready(); ++frames)
            {
                // Not yet: another swap (aimed again, or the hint's).
                if (frames % 240 == 239 &&
                    (s.aimRow.y < 1 ||
                     !field_object_test::AimedSwap(*field)([&](const Cell2& cell) { return cell.y == s.aimRow.y; })))
                {
                    ASSERT_NO_FATAL_FAILURE(move());
                }
                run(1.0f / 60.0f);
            }
            ASSERT_TRUE(s.ready()) << "never reached the moment to show";
        }
        else
            run(0.3f);
        ASSERT_FALSE(mode->mLevelFailed);
        EXPECT_TRUE(VX::test::matchesReference(s.ref, drawnQuarter([&] {
                                                   field->draw();
                                                   field->drawMiddle();
                                                   field->drawTop();
                                               }),
                                               320, 240, 3));
    }
}

} // namespace
