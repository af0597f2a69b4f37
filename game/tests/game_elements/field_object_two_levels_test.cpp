// The levels of ours of the reservers, destroyers and lasers, the cross strikes, the row totems and
// the hit elements, played headless: aimed moves (or the hint's) until each is won, a save in the
// middle whose loaded elements still hear their chips, and levels lost when their moves run out.
#include "game/game_elements/field_objects/cell_reserver.h"
#include "game/game_elements/field_objects/chip_destroyer_game_element.h"
#include "game/game_elements/field_objects/color_laser_game_element.h"
#include "game/game_elements/field_objects/cross_game_element.h"
#include "game/game_elements/field_objects/hit_elements_game_element.h"
#include "game/game_elements/field_objects/row_game_element.h"
#include "game/game_elements/core/game_trigger.h"
#include "core/object_factory.h"
#include "game/game_field/cell.h"
#include "particles/particle_system.h"

#include "field_object_levels.h"

#include <algorithm>
#include <functional>

namespace {

using field_object_test::Cell2;

class FieldObjectTwoLevel : public field_object_test::FieldObjectLevel
{
protected:
    // The waves, strikes and bursts are effects: the level gets a particle system, as the game has.
    void SetUp() override
    {
        FieldObjectLevel::SetUp();
        particles = std::make_unique<VX::ParticleSystem>();
    }
    void TearDown() override
    {
        mode.reset(); // the elements hand their effects back first
        particles.reset();
        FieldObjectLevel::TearDown();
    }

    // Plays aimed moves (the hint's when `wanted` is null) until the level is won, lost or out of
    // moves; the number of moves made.
    int playToTheEnd(int moves, const field_object_test::Wanted& wanted)
    {
        int made = 0;
        for (; made < moves && !field->isLevelCompleted() && !mode->mLevelFailed; ++made)
        {
            if (wanted)
                aimedMove(wanted);
            else
                move();
            if (HasFatalFailure())
                break;
        }
        return made;
    }
    static bool hears(IGameElement& e)
    {
        if (auto* d = dynamic_cast<ChipDestroyerGameElement*>(&e))
            return d->mTrigger->mActive;
        if (auto* c = dynamic_cast<CrossGameElement*>(&e))
            return c->mTrigger->mActive;
        if (auto* r = dynamic_cast<RowGameElement*>(&e))
            return r->mTrigger->mActive && r->mCheckZone->mActive;
        if (auto* h = dynamic_cast<HitElementsGameElement*>(&e))
            return std::all_of(h->mElements.begin(), h->mElements.end(), [](const auto& x) { return x->trigger->mActive; });
        return false;
    }
    VX::ObjectFactory factory;
    std::unique_ptr<VX::ParticleSystem> particles;

    // The marked chip's cell and those below it in its column: a line there takes it down.
    bool belowTheMarkedChip(const Cell2& cell) const
    {
        for (int row = 1; row <= 9; ++row)
            if (const Cell* at = field->getCell(cell.x, row);
                at && at->chip && at->chip->hasBehaviorType(Behavior::typeFromName("DownMoving")))
                return cell.y >= row;
        return false;
    }
};

TEST_F(FieldObjectTwoLevel, MarkedChipsBroughtDownPastTheClosedCellsWinTheReserverLevel)
{
    ASSERT_NO_FATAL_FAILURE(start("level_reservers_xml"));
    goal->progress = 1.0f; // the level's own elements decide
    auto* laser = element<ColorLaserGameElement>("ColorLaser");
    ASSERT_NE(laser, nullptr);
    ASSERT_NE(element<CellReserver>("CellReserver"), nullptr);
    ASSERT_NE(element<ChipDestroyerGameElement>("ChipDestroyerGameElement"), nullptr);
    for (const Cell2 closed : {Cell2{2, 5}, Cell2{6, 5}})
    {
        EXPECT_TRUE(field->getCell(closed.x, closed.y)->empty);
        EXPECT_EQ(field->getCell(closed.x, closed.y)->chip, nullptr) << "the field filled past it";
    }
    EXPECT_EQ(laser->beamColumns(), (std::pair<int, int>{0, 5})) << "up to the prism";
    const int moves = playToTheEnd(40, [&](const Cell2& cell) { return belowTheMarkedChip(cell); });
    EXPECT_FALSE(mode->mLevelFailed) << "progress " << elements()->getProgress();
    EXPECT_TRUE(field->isLevelCompleted()) << "after " << moves << " moves";
    EXPECT_EQ(field->getCell(2, 5)->chip, nullptr);
    EXPECT_FALSE(log.hasError());
}

TEST_F(FieldObjectTwoLevel, LightningCrossesMarkTheGoalCellsUntilTheCrossLevelIsWon)
{
    ASSERT_NO_FATAL_FAILURE(start("level_crosses_xml"));
    goal->progress = 1.0f;
    auto* cross = element<CrossGameElement>("CrossGameElement");
    ASSERT_NE(cross, nullptr);
    ASSERT_EQ(cross->mGoalCells.size(), 15u);
    const auto unmarked = [&](const Cell2& cell) {
        const VX::Vector2<int> at{cell.x, cell.y};
        return std::find(cross->mGoalCells.begin(), cross->mGoalCells.end(), at) != cross->mGoalCells.end() &&
               std::find(cross->mMarkedCells.begin(), cross->mMarkedCells.end(), at) == cross->mMarkedCells.end();
    };
    const int moves = playToTheEnd(40, unmarked);
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << "after " << moves << " moves, " << cross->mMarkedCells.size() << " marked";
    EXPECT_FALSE(log.hasError());
}

TEST_F(FieldObjectTwoLevel, LinesOnTheCheckRowBreakTheTotem)
{
    ASSERT_NO_FATAL_FAILURE(start("level_totems_xml"));
    goal->progress = 1.0f;
    auto* totem = element<RowGameElement>("RowGameElement");
    ASSERT_NE(totem, nullptr);
    ASSERT_NE(totem->mTotemMarker, nullptr);
    ASSERT_NE(totem->mWaveEffect, nullptr);
    EXPECT_EQ(totem->mHP, 3);
    const int moves = playToTheEnd(40, [](const Cell2& cell) { return cell.y == 5; });
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << "after " << moves << " moves, " << totem->mHP << " hits to go";
    EXPECT_EQ(totem->mHP, 0);
    EXPECT_FALSE(log.hasError());
}

TEST_F(FieldObjectTwoLevel, RowLinesBreakTheIdolStageByStage)
{
    ASSERT_NO_FATAL_FAILURE(start("level_hit_elements_xml"));
    goal->progress = 1.0f;
    auto* idol = element<HitElementsGameElement>("HitElementsGameElement");
    ASSERT_NE(idol, nullptr);
    ASSERT_EQ(idol->mElements.size(), 1u);
    EXPECT_EQ(idol->mElements[0]->attackingScenes.size(), 3u);
    const int moves = playToTheEnd(40, [](const Cell2&) { return true; });
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << "after " << moves << " moves, " << idol->mElements[0]->chipsDestroyed
                                           << " chips";
    EXPECT_FALSE(idol->mElements[0]->trigger->mActive) << "the last stage stops listening";
    EXPECT_FALSE(log.hasError());
}

// Every level of ours: a save after two moves is loaded into a level started again, and the loaded
// elements' triggers hear chips; and the level is lost when its moves run out.
TEST_F(FieldObjectTwoLevel, EachLevelIsSavedInTheMiddleAndLostWhenItsMovesRunOut)
{
    const struct
    {
        const char* level;
        const char* type;
    } levels[] = {
        {"level_reservers_xml", "ChipDestroyerGameElement"},
        {"level_crosses_xml", "CrossGameElement"},
        {"level_totems_xml", "RowGameElement"},
        {"level_hit_elements_xml", "HitElementsGameElement"},
    };
    for (const auto& l : levels)
    {
        SCOPED_TRACE(l.level);
        ASSERT_NO_FATAL_FAILURE(start(l.level));
        ASSERT_NO_FATAL_FAILURE(move());
        ASSERT_NO_FATAL_FAILURE(move());
        ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(l.level));
        IGameElement* loaded = element<IGameElement>(l.type);
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->mActive);
        EXPECT_TRUE(hears(*loaded)) << "the loaded element's triggers hear chips";

        ASSERT_NO_FATAL_FAILURE(playOutTheMoves(l.level, 2));
    }
}

} // namespace
