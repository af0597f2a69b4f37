// Spiders on the harness field: one appears on row 9 at the start, each move lets the living ones
// climb a row, a chip destroyed in a spider's column at or below it kills it, each death brings two
// new ones while few are alive, the goal is a spider on the top row, and a save keeps them.
#include "game/game_elements/field_objects/spider_game_element.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/cell.h"
#include "game/game_field/field_random.h"

#include "core/random.h"

#include "element_harness.h"
#include "loose_chips.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using element_test::LooseChips;

const std::string kSpiderScene = R"(<Scene><Object type="Node" name="spider">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
</Object></Scene>)";

class Spiders : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("spider_chip_tpl_xml", kSpiderScene);
        FieldRandom::useFixedSeed(7u);
    }
    void TearDown() override
    {
        FieldRandom::useFixedSeed(std::nullopt);
        ElementHarness::TearDown();
    }
    SpiderGameElement* spiders()
    {
        auto* element = build<SpiderGameElement>("SpiderGameElement", "");
        switchOn(*element);
        element->update(0.0f);
        return element;
    }
    // A move whose first batch destroys chips at the given cell centres.
    void move(const std::vector<VX::Vector2<int>>& cells)
    {
        swapped(nullptr, nullptr);
        cascade(cells);
    }
    void cascade(const std::vector<VX::Vector2<int>>& cells)
    {
        std::vector<Chip*> chips;
        for (const auto& c : cells)
            chips.push_back(loose.at(static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f));
        LooseChips::destroyed(elements(), chips);
    }
    static std::vector<VX::Vector2<int>> living(const SpiderGameElement& element)
    {
        std::vector<VX::Vector2<int>> cells;
        for (const auto& spider : element.mSpiders)
            if (!spider.dead)
                cells.push_back({static_cast<int>(spider.x), static_cast<int>(spider.y)});
        return cells;
    }

    LooseChips loose;
};

TEST_F(Spiders, ASpiderAppearsOnRowNineAndClimbsOneRowPerMove)
{
    SpiderGameElement* element = spiders();
    ASSERT_EQ(living(*element).size(), 1u);
    const int column = living(*element)[0].x;
    EXPECT_EQ(living(*element)[0].y, 9);
    EXPECT_FALSE(field->getCell(column, 9)->mClickable) << "the cell under a spider takes no clicks";
    const int away = column == 0 ? 1 : 0;
    move({{away, 1}});
    cascade({{away, 2}});
    element->update(0.0f);
    EXPECT_EQ(living(*element)[0].y, 8) << "one row per move, cascades or not";
    EXPECT_TRUE(field->getCell(column, 9)->mClickable);
    EXPECT_FALSE(field->getCell(column, 8)->mClickable);
    for (int row = 7; row >= 1; --row)
    {
        EXPECT_FLOAT_EQ(element->getProgress(), 0.0f) << row;
        move({{away, 1}});
        element->update(0.0f);
    }
    EXPECT_EQ(living(*element)[0].y, 1);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f) << "a living spider on the top row";
    move({{away, 1}});
    element->update(0.0f);
    EXPECT_EQ(living(*element)[0].y, 1) << "no further than the top row";
}

TEST_F(Spiders, AChipAtOrBelowASpiderKillsItAndEachDeathBringsTwo)
{
    struct Case
    {
        const char* what;
        int rowsFromSpider; // the destroyed chip's row minus the spider's
        bool kills;
    };
    for (const Case c : {Case{"its own cell", 0, true}, Case{"below it", 1, true}, Case{"above it", -1, false}})
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        SpiderGameElement* element = spiders();
        move({{(living(*element)[0].x + 4) % 9, 1}}); // climbs to row 8
        element->update(0.0f);
        const VX::Vector2<int> at = living(*element)[0];
        cascade({{at.x, at.y + c.rowsFromSpider}});
        element->update(0.0f);
        EXPECT_EQ(living(*element).size(), c.kills ? 2u : 1u);
        EXPECT_EQ(element->mSpiderCount, c.kills ? 2 : 1);
        if (c.kills)
        {
            EXPECT_TRUE(field->getCell(at.x, at.y)->mClickable) << "a dead spider's cell takes clicks again";
            for (const auto& spider : living(*element))
                EXPECT_EQ(spider.y, 9) << "new spiders on row 9";
        }
    }
}

TEST_F(Spiders, TwoKilledByOneMoveBringFourWhileFewLiveAndNoneWhenMany)
{
    SpiderGameElement* element = spiders();
    cascade({{living(*element)[0].x, 9}}); // one dies: two come, count 2
    element->update(0.0f);
    move({{0, 1}}); // they climb to row 8
    element->update(0.0f);
    ASSERT_EQ(living(*element).size(), 2u);
    element->mSpiderCount = 3;
    cascade({{living(*element)[0].x, 9}, {living(*element)[1].x, 9}});
    element->update(0.0f);
    EXPECT_EQ(element->mSpiderCount, 5) << "3 - 2, then four more";
    EXPECT_EQ(living(*element).size(), 4u);
    std::set<int> columns;
    for (const auto& spider : living(*element))
        columns.insert(spider.x);
    EXPECT_EQ(columns.size(), 4u) << "each in a column of its own";

    element->mSpiderCount = 8;
    cascade({{living(*element)[0].x, 9}});
    element->update(0.0f);
    EXPECT_EQ(element->mSpiderCount, 7);
    EXPECT_EQ(living(*element).size(), 3u) << "seven counted alive: nobody comes";
}

TEST_F(Spiders, SpawningStopsWhereTheFieldHasNoColumnOrRowLeft)
{
    SpiderGameElement* element = spiders();
    element->spawn(20);
    element->update(0.0f);
    // The first spider stands on its cell's centre: nine new ones, one per column, then no
    // endless drawing.
    EXPECT_EQ(living(*element).size(), 10u);

    field->workingGrid()->mGridHeight = 8;
    elements().clear();
    SpiderGameElement* low = spiders();
    EXPECT_TRUE(low->mSpiders.empty()) << "a field of fewer than 9 rows gets no spiders";
    EXPECT_FLOAT_EQ(low->getProgress(), 0.0f);
    field->workingGrid()->mGridHeight = 9;
}

// Spawning takes its seed where the field does: under the field's fixed seed a level with spiders
// plays the same every time, and each spawning goes on with the field's draws instead of starting
// them over (the chips falling after every death would repeat).
TEST_F(Spiders, UnderAFixedFieldSeedSpawningPlaysTheSameAndLeavesTheFieldsDrawsGoingOn)
{
    struct Seen
    {
        std::vector<int> columns;
        std::vector<std::vector<int>> drawsAfterEachSpawning;
    };
    auto play = [&] {
        FieldRandom::useFixedSeed(7u);
        elements().clear();
        Seen seen;
        auto draws = [&] {
            std::vector<int> next;
            for (int i = 0; i < 4; ++i)
                next.push_back(VX::rand15());
            seen.drawsAfterEachSpawning.push_back(next);
        };
        SpiderGameElement* element = spiders();
        draws();
        for (int death = 0; death < 2; ++death)
        {
            cascade({{living(*element)[0].x, 9}}); // one dies, two come
            element->update(0.0f);
            draws();
        }
        for (const auto& spider : living(*element))
            seen.columns.push_back(spider.x);
        return seen;
    };
    const Seen first = play();
    const Seen second = play();
    EXPECT_EQ(first.columns, second.columns);
    EXPECT_EQ(first.drawsAfterEachSpawning, second.drawsAfterEachSpawning);
    ASSERT_EQ(first.drawsAfterEachSpawning.size(), 3u);
    EXPECT_NE(first.drawsAfterEachSpawning[0], first.drawsAfterEachSpawning[1]);
    EXPECT_NE(first.drawsAfterEachSpawning[1], first.drawsAfterEachSpawning[2]);
}

TEST_F(Spiders, ASavedLevelGoesOnWithTheSameSpiders)
{
    SpiderGameElement* element = spiders();
    cascade({{living(*element)[0].x, 9}});
    element->update(0.0f);
    move({{0, 1}});
    element->update(0.0f);
    const auto before = living(*element);
    ASSERT_EQ(before.size(), 2u);
    const std::string saved = saveElements();

    SpiderGameElement* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<SpiderGameElement>("SpiderGameElement", "");
    }));
    loaded->update(0.0f);
    EXPECT_EQ(living(*loaded), before);
    EXPECT_EQ(loaded->mSpiderCount, 2);
    EXPECT_TRUE(loaded->mTrigger->mActive) << "the loaded spiders still hear their chips";
    move({{0, 1}});
    loaded->update(0.0f);
    EXPECT_EQ(living(*loaded)[0].y, 7) << "and climb";

    // A save made without spiders starts again with one.
    std::string old = saved;
    const auto from = old.find("<mSpiders");
    ASSERT_NE(from, std::string::npos);
    old.erase(from, old.find("</mSpiders>") + 11 - from);
    ASSERT_NO_FATAL_FAILURE(reloadElements(old, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<SpiderGameElement>("SpiderGameElement", "");
    }));
    loaded->update(0.0f);
    EXPECT_EQ(living(*loaded).size(), 1u);
}

} // namespace
