// Cross strikes on the harness field: a row line then a column line strike where they cross, the
// marks shown 0.3 s later and the lightning gone at 0.5 s, cascades that select nothing, the bonus
// chips' shapes, the whole-field goal that can be finished, a save that still hears, and a strike's
// sparks that play on after a load as they were.
#include "game/game_elements/field_objects/cross_game_element.h"
#include "core/object_factory.h"
#include "core/random.h"
#include "game/game_elements/core/game_trigger.h"
#include "particles/particle_system.h"

#include "element_harness.h"
#include "loose_chips.h"
#include "older_save.h"
#include "spark_effect.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using element_test::LooseChips;
using Cells = std::vector<VX::Vector2<int>>;

class CrossStrikes : public element_test::ElementHarness
{
protected:
    CrossGameElement* cross(const Cells& goal = {})
    {
        std::string zone = "<Zone name=\"zone\">";
        for (const auto& cell : goal)
            zone += "<Cell x=\"" + std::to_string(cell.x) + "\" y=\"" + std::to_string(cell.y - 1) + "\"/>";
        auto* element = build<CrossGameElement>("CrossGameElement", goal.empty() ? "" : zone + "</Zone>");
        switchOn(*element);
        return element;
    }
    // Destroyed chips at cell centres, as one frame's batch; `layers` stay on them (a bonus chip
    // that still carries its bonus), `lost` were taken.
    Chip* at(int x, int y, std::uint8_t group = 1, const std::vector<std::string>& layers = {},
             const std::vector<std::string>& lost = {})
    {
        Chip* chip = loose.at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, group, lost);
        for (const std::string& type : layers)
        {
            auto* layer = new Behavior();
            layer->mTypeId = Behavior::typeFromName(type);
            chip->mBehaviors.add(layer);
        }
        chip->mDestroyed = true;
        return chip;
    }
    // A swap of `first` with a chip beside it that made the line `chips`.
    void swapLine(Chip* first, const std::vector<Chip*>& chips)
    {
        swapped(first, loose.at(0.5f, 0.5f));
        LooseChips::destroyed(elements(), chips);
    }
    std::vector<Chip*> row(int y, int from, int to)
    {
        std::vector<Chip*> chips;
        for (int x = from; x <= to; ++x)
            chips.push_back(at(x, y));
        return chips;
    }
    std::vector<Chip*> column(int x, int from, int to)
    {
        std::vector<Chip*> chips;
        for (int y = from; y <= to; ++y)
            chips.push_back(at(x, y));
        return chips;
    }
    static Cells sorted(Cells cells)
    {
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return cells;
    }

    LooseChips loose;
};

TEST_F(CrossStrikes, ARowLineThenAColumnLineStrikeWhereTheyCross)
{
    CrossGameElement* element = cross();
    std::vector<Chip*> line = row(5, 2, 4);
    swapLine(line[1], line);
    EXPECT_EQ(element->mSelectedRow, 5);
    EXPECT_EQ(element->mSelectedColumn, -1);
    EXPECT_TRUE(element->mMarkedCells.empty());

    // The same swap's cascade selects nothing.
    LooseChips::destroyed(elements(), column(0, 6, 8));
    EXPECT_EQ(element->mSelectedColumn, -1);

    line = column(7, 2, 4);
    swapLine(line[0], line);
    EXPECT_EQ(element->mSelectedRow, -1) << "the strike clears both";
    EXPECT_EQ(element->mSelectedColumn, -1);
    EXPECT_TRUE(element->mStruck);
    EXPECT_EQ(sorted(element->mMarkedCells),
              sorted({{7, 5}, {8, 5}, {6, 5}, {7, 6}, {7, 4}, {6, 4}, {8, 4}, {6, 6}, {8, 6}}));
    EXPECT_TRUE(element->mShownCells.empty());
    element->update(0.25f);
    EXPECT_TRUE(element->mShownCells.empty());
    element->update(0.1f);
    EXPECT_EQ(element->mShownCells, element->mMarkedCells) << "shown from 0.3 s";
    EXPECT_TRUE(element->mStruck);
    element->update(0.2f);
    EXPECT_FALSE(element->mStruck) << "the lightning goes at 0.5 s";

    // At the edge: the crossing of column 8 and row 9 marks what lies on the field.
    line = row(9, 6, 8);
    swapLine(line[2], line);
    line = column(8, 1, 3);
    swapLine(line[0], line);
    for (const VX::Vector2<int>& cell : element->mMarkedCells)
        EXPECT_TRUE(cell.x >= 0 && cell.x <= 8 && cell.y >= 1 && cell.y <= 9) << cell.x << "," << cell.y;
    EXPECT_EQ(element->mMarkedCells.size(), 9u + 4u);
}

TEST_F(CrossStrikes, BonusChipsMarkTheirShapesInCascadesToo)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> layers, lost;
        VX::Vector2<int> at;
        std::size_t marked;
    };
    const Case cases[] = {
        {"stage-1 bonus: a plus", {"BonusStage1"}, {}, {4, 5}, 5},
        {"stage-2 bonus in column 0: three each way, on the field", {"BonusStage2"}, {}, {0, 5}, 10},
        {"second-kind mark: its cell", {}, {"BonusMark2"}, {4, 5}, 1},
        {"a plain chip", {}, {"Cristal"}, {4, 5}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        CrossGameElement* element = cross();
        LooseChips::destroyed(elements(), {at(c.at.x, c.at.y, 1, c.layers, c.lost)});
        EXPECT_EQ(element->mMarkedCells.size(), c.marked);
        EXPECT_EQ(element->mShownCells, element->mMarkedCells) << "bonus marks show at once";
        EXPECT_EQ(element->mSelectedRow, -1);
    }
    // A stage-3 bonus: its cell and every chip of its colour.
    elements().clear();
    CrossGameElement* element = cross();
    chip(0, 1, 3); // not colour 2
    int colourTwo = 0;
    for (int y = 1; y <= 9; ++y)
        for (int x = 0; x < 9; ++x)
            colourTwo += chipAt(x, y)->mGroup == 2 ? 1 : 0;
    ASSERT_GT(colourTwo, 0);
    LooseChips::destroyed(elements(), {at(0, 1, 2, {}, {"BonusStage3"})});
    EXPECT_EQ(element->mMarkedCells.size(), static_cast<std::size_t>(colourTwo) + 1u);
}

TEST_F(CrossStrikes, TheGoalIsEveryCellOfTheBoardAndOnlyGoalCellsAreMarked)
{
    CrossGameElement* element = cross();
    EXPECT_EQ(element->mGoalCells.size(), 81u) << "rows 1..9: the row above the board is no goal";
    for (int y = 0; y <= 10; ++y)
        for (int x = -1; x <= 9; ++x)
        {
            element->markCell(x, y);
            element->markCell(x, y);
            EXPECT_FLOAT_EQ(element->getProgress(), element->mMarkedCells.size() == 81u ? 1.0f : 0.0f);
        }
    EXPECT_EQ(element->mMarkedCells.size(), 81u);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);

    elements().clear();
    CrossGameElement* small = cross({{3, 3}, {4, 3}});
    small->markCell(5, 3);
    EXPECT_TRUE(small->mMarkedCells.empty()) << "not a goal cell";
    small->markCell(3, 3);
    EXPECT_FLOAT_EQ(small->getProgress(), 0.0f);
    small->markCell(4, 3);
    EXPECT_FLOAT_EQ(small->getProgress(), 1.0f);
}

TEST_F(CrossStrikes, AfterALoadTheCrossKeepsItsSelectionStillHearsAndACascadeIsNoMove)
{
    elements().clear(); // the save holds the cross alone
    CrossGameElement* element = cross();
    std::vector<Chip*> line = row(5, 2, 4);
    swapLine(line[1], line);
    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] { element = build<CrossGameElement>("CrossGameElement", ""); }));
    ASSERT_TRUE(element->mActive);
    EXPECT_TRUE(element->mTrigger->mActive) << "the trigger hears again";
    EXPECT_EQ(element->mSelectedRow, 5) << "the selection comes back";
    LooseChips::destroyed(elements(), row(7, 0, 2));
    EXPECT_EQ(element->mSelectedRow, 5) << "no new swap since the load";
    line = row(6, 2, 4);
    swapLine(line[0], line);
    EXPECT_EQ(element->mSelectedRow, 6);
}

// The strike's sparks under way at a save play on after the load with the same sparks, whatever the
// game drew meanwhile; a save from before they were kept has none under way.
TEST_F(CrossStrikes, ALoadedStrikePlaysItsSparksOnAsTheyWere)
{
    data.add("crosswise_fx", element_test::kSparkEffect);
    const VX::ObjectFactory factory;
    const auto particles = std::make_unique<VX::ParticleSystem>();
    elements().clear(); // the save holds the cross alone
    CrossGameElement* element = cross();
    ASSERT_NE(element->mCrossEffect, nullptr);
    std::vector<Chip*> line = row(5, 2, 4);
    swapLine(line[1], line);
    line = column(7, 2, 4);
    swapLine(line[0], line);
    ASSERT_TRUE(element->mStruck);
    for (int frame = 0; frame < 20; ++frame)
        element->update(1.0f / 60.0f);
    const std::vector<float> sparks = element_test::particlePlaces(*element->mCrossEffect);
    ASSERT_GT(sparks.size(), 10u);
    const std::string saved = saveElements();

    VX::seedRand15(4242u); // the loading game's draws are not the played one's
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] { element = build<CrossGameElement>("CrossGameElement", ""); }));
    EXPECT_EQ(element_test::particlePlaces(*element->mCrossEffect), sparks);

    ASSERT_NO_FATAL_FAILURE(
        reloadElements(withoutMember(saved, "mCrossEffects"), [&] { element = build<CrossGameElement>("CrossGameElement", ""); }));
    EXPECT_TRUE(element_test::particlePlaces(*element->mCrossEffect).empty());
    EXPECT_LT(element->mCrossEffectAge, 0.0f);
    elements().clear(); // its effects go back before the particle system
}

} // namespace
