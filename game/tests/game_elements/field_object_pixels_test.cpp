// The field objects drawn by their own elements on levels of ours, off screen, against their
// reference images: what the player sees of each after a few aimed moves.
#include "game/game_elements/field_objects/bolt_game_element.h"
#include "game/game_elements/field_objects/clearing_page_game_element.h"
#include "game/game_elements/field_objects/hidden_object_game_element.h"
#include "game/game_elements/core/cell_counter_trigger.h"
#include "game/game_elements/field_objects/destroyable_zone.h"
#include "game/game_elements/field_objects/destroyable_zone_two.h"

#include "animationeditor/scene_drawing.h"

#include "field_object_levels.h"

#include <cstdlib>
#include <functional>

namespace {

using field_object_test::Cell2;

class FieldObjectPixels : public goal_test::GoalPixels
{
public:
    // Intact zones and the cells beside intact blocks.
    bool zoneWanted(const Cell2& cell) const
    {
        for (const auto& e : elements()->elements())
        {
            if (auto* zones = dynamic_cast<DestroyableZone*>(e.get()))
                for (const ZoneCell& zone : zones->mZonesList)
                    if (!zone.mDestroy && zone.mCell == cell)
                        return true;
            if (auto* blocks = dynamic_cast<DestroyableZoneTwo*>(e.get()))
                for (const SceneZoneCell& block : blocks->mZonesList)
                    if (!block.mDestroy && std::abs(block.mCell.x - cell.x) + std::abs(block.mCell.y - cell.y) == 1)
                        return true;
        }
        return false;
    }
    // The cells of the bolts' heads.
    bool boltWanted(const Cell2& cell) const
    {
        for (const auto& e : elements()->elements())
            if (auto* bolt = dynamic_cast<BoltGameElement*>(e.get()))
                for (const ZoneCell& head : bolt->mZonesList)
                    if (head.mCell == cell)
                        return true;
        return false;
    }
};

struct Shown
{
    const char* level;
    int moves;       // aimed at the cells `wanted` names
    float seconds;   // run after the moves
    const char* ref; // reference image
    bool (FieldObjectPixels::*wanted)(const Cell2&) const;
};

// The zone set and its blocks half taken after four aimed moves; the bolt part way out after ten
// moves aimed at its head, under a cover cleared where chips went.
const Shown kShown[] = {
    {"level_zones_xml", 4, 1.0f, "field_zones_half_open", &FieldObjectPixels::zoneWanted},
    {"level_bolts_xml", 10, 1.0f, "field_bolt_ten_moves", &FieldObjectPixels::boltWanted},
};

TEST_F(FieldObjectPixels, EachFieldObjectDrawsAsItsElementDrivesIt)
{
    for (const Shown& shown : kShown)
    {
        SCOPED_TRACE(shown.level);
        mode.reset();
        ASSERT_NO_FATAL_FAILURE(start(shown.level));
        for (int i = 0; i < shown.moves; ++i)
        {
            if (!field_object_test::AimedSwap(*field)([&](const Cell2& cell) { return (this->*shown.wanted)(cell); }))
                ASSERT_NO_FATAL_FAILURE(move());
            else
                run(4.0f);
        }
        run(shown.seconds);
        ASSERT_FALSE(mode->mLevelFailed);
        EXPECT_TRUE(VX::test::matchesReference(shown.ref, drawnQuarter([&] { drawElements(); }), 320, 240, 3));
    }
}

// The medallion with four of its nine cells cleared shows through those only; the page cleaned
// around two bottles shows its clean sheet there, its small copy in the same places. The cells
// are cleared as the element's trigger and cleaning task would, without play.
TEST_F(FieldObjectPixels, TheHiddenMedallionAndThePageShowThroughTheirClearedCellsOnly)
{
    // In the game's order: the top layers, the middle ones, (the chips,) the bottom ones last.
    const auto drawInPlayOrder = [&] {
        for (const auto& e : elements()->elements())
            e->drawTopLayers();
        for (const auto& e : elements()->elements())
            e->drawMiddleLayers();
        for (const auto& e : elements()->elements())
            e->drawBottomLayers();
    };
    ASSERT_NO_FATAL_FAILURE(start("level_hidden_xml"));
    auto* medallion = element<HiddenObjectGameElement>("HiddenObjectGameElement");
    ASSERT_NE(medallion, nullptr);
    for (const Cell2 cell : {Cell2{3, 6}, Cell2{4, 6}, Cell2{4, 7}, Cell2{5, 8}})
        medallion->mTrigger->mZone.removeCell(cell);
    run(0.5f);
    EXPECT_TRUE(VX::test::matchesReference("field_hidden_half_revealed", drawnQuarter(drawInPlayOrder), 320, 240, 3));

    mode.reset();
    ASSERT_NO_FATAL_FAILURE(start("level_page_xml"));
    auto* page = element<ClearingPageGameElement>("ClearingPageGameElement");
    ASSERT_NE(page, nullptr);
    ClearingPageGameElement::clusterCleared(page, {2.5f, 2.5f});
    ClearingPageGameElement::clusterCleared(page, {5.5f, 4.5f});
    run(0.5f);
    EXPECT_TRUE(VX::test::matchesReference("field_page_half_cleared", drawnQuarter(drawInPlayOrder), 320, 240, 3));
}

} // namespace
