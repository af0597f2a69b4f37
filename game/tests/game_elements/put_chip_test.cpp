// The put chip on the harness field: the chip appears once the element is switched on, only the
// first chip of a batch that lost its amulet inside the pick area collects it, the light flies to
// the destination before the goal is met, a level entry that cannot put a chip says so, and the
// counter queue around it keeps its count and its chip through a save in the middle.
#include "game/game_elements/field_objects/put_chip_counter.h"
#include "game/game_elements/field_objects/put_chip_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_elements/core/game_trigger.h"

#include "element_harness.h"

#include <string>
#include <vector>

namespace {

// The field's prototypes and the amulet: a chip of one layer that no line takes and the floor
// destroys.
const std::string kAmuletPrototype = std::string(fieldtest::kPrototypes) + R"LUA(
table.insert(ChipPrototypes, { Name = "Amulet", GamePoints = 50,
  Behavior = { { Name = "AmuletChip", CanIterateWithGroup = 0, OnIdleActions = { "DestroyIfFloorIsReached" } } } })
)LUA";

using Cell2 = VX::Vector2<int>;
using element_test::HeldGoal;

class PutChip : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        data.add("chip_prototypes_lua", kAmuletPrototype);
        ElementHarness::SetUp();
    }
    // Cells as a level writes them: board rows from 0.
    static std::string pickArea(int firstRow, int lastRow)
    {
        std::string text = "<Zone name=\"PickArea\">";
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = 0; column < 9; ++column)
                text += "<Cell x=\"" + std::to_string(column) + "\" y=\"" + std::to_string(row - 1) + "\"/>";
        return text + "</Zone>";
    }
    // The chip "Amulet_1" into cell (4, 4), collected in the rows given, flying to (200, 520).
    static std::string putChipBlock(const std::string& area, const std::string& prototype = "Amulet_1", int x = 5, int y = 4)
    {
        return parameter("PutChip", prototype) + parameter("PutChipPosx", std::to_string(x)) +
               parameter("PutChipPosy", std::to_string(y)) + parameter("DropChipPickAnimatinNode", "default/panel/bar") +
               parameter("DropChipAnimationDestPointX", "200") + parameter("DropChipAnimationDestPointY", "520") + area;
    }
    PutChipGameElement* putChip(const std::string& block)
    {
        auto* element = build<PutChipGameElement>("Put Chip Counter", block);
        switchOn(*element);
        element->update(0.0f);
        // The chip the amulet replaced was reported destroyed; a frame hands that report on.
        elements().update(0.0f);
        return element;
    }
    int amulets() const
    {
        int count = 0;
        for (const auto& chip : field->workingGrid()->mChips)
            count += !chip->mDestroyed && chip->hasBehaviorType(PutChipGameElement::kAmuletChip) ? 1 : 0;
        return count;
    }
};

TEST_F(PutChip, TheCellWaitsReservedUntilTheChipIsPutThere)
{
    auto* element = build<PutChipGameElement>("Put Chip Counter", putChipBlock(pickArea(6, 9)));
    EXPECT_TRUE(field->getCell(4, 4)->reserved);
    EXPECT_EQ(field->getCell(4, 5)->respawn, 1u) << "the cell below brings chips while it waits";
    element->update(1.0f);
    EXPECT_FALSE(element->mChipPut) << "nothing is put while the counter before it runs";

    switchOn(*element);
    element->update(0.0f);
    ASSERT_NE(element->mChip, nullptr);
    EXPECT_EQ(chipAt(4, 4), element->mChip);
    EXPECT_TRUE(element->mChip->hasBehaviorType(PutChipGameElement::kAmuletChip));
    EXPECT_FALSE(field->getCell(4, 4)->reserved);
    EXPECT_EQ(field->getCell(4, 5)->respawn, 0u);
    element->update(0.0f);
    EXPECT_EQ(amulets(), 1) << "put once";
}

// Which destroyed chips collect the amulet: one batch per case, the amulet at (4, 4).
TEST_F(PutChip, OnlyTheFirstChipOfABatchThatLostItsAmuletInTheAreaCollects)
{
    struct Case
    {
        const char* what;
        int firstRow, lastRow;   // the pick area
        bool plainFirst;         // a plain chip of the area goes first in the batch
        bool collected;
    };
    const Case cases[] = {
        {"a plain chip first, the amulet second", 1, 9, true, false},
        {"the amulet destroyed in the area", 3, 5, false, true},
        {"the amulet destroyed outside the area", 6, 9, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* element = putChip(putChipBlock(pickArea(c.firstRow, c.lastRow)));
        ASSERT_NE(element->mChip, nullptr);
        std::vector<Chip*> batch{element->mChip};
        if (c.plainFirst)
        {
            // Above and left of the amulet: first in the batch whichever way the trigger files cells.
            for (int row = 1; row <= 3 && batch.size() == 1; ++row)
                for (int column = 0; column < 4 && batch.size() == 1; ++column)
                    if (Chip* plain = chipAt(column, row); plain && plain != element->mChip && plain->mState == STND)
                        batch.insert(batch.begin(), plain);
            ASSERT_EQ(batch.size(), 2u);
        }
        destroy(batch);
        EXPECT_EQ(element->mCollected, c.collected);
        EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);
        elements().clear();
        run(2.0f); // the board fills again
    }
}

TEST_F(PutChip, TheLightFliesToTheDestinationBeforeTheGoalIsMet)
{
    auto* element = putChip(putChipBlock(pickArea(3, 5)));
    ASSERT_NE(element->mChip, nullptr);
    destroy({element->mChip});
    ASSERT_TRUE(element->mCollected);
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);
    element->update(0.5f);
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f) << "still flying";
    // Half way: from the chip's centre (4.5, 4.5) on the screen to (200, 520).
    const VX::Vector2<float> from = field->toScreen({4.5f, 4.5f});
    EXPECT_NEAR(bar->getPosition().x, (from.x + 200.0f) / 2.0f, 1.0f);
    EXPECT_NEAR(bar->getPosition().y, (from.y + 520.0f) / 2.0f, 1.0f);
    element->update(0.6f);
    EXPECT_NEAR(bar->getPosition().x, 200.0f, 0.01f);
    element->update(1.0f);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    // The field reuses the chip; the goal stays met.
    field->createChipInCell({4.5f, 4.5f}, "Simple_1");
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
}

TEST_F(PutChip, AnEntryThatCannotPutAChipSaysSoAndHoldsTheLevel)
{
    struct Case
    {
        const char* what;
        std::string prototype;
        int x, y;
        const char* logged;
    };
    const Case cases[] = {
        {"column before the first", "Amulet_1", 0, 4, "\"PutChipPosx\" and \"PutChipPosy\" lie outside the field"},
        {"row below the last", "Amulet_1", 5, 10, "\"PutChipPosx\" and \"PutChipPosy\" lie outside the field"},
        {"the row above the field", "Amulet_1", 5, 0, "\"PutChipPosx\" and \"PutChipPosy\" lie outside the field"},
        {"an unknown prototype", "Nothing_1", 5, 4, "\"PutChip\" = \"Nothing_1\" is no chip prototype"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VX::test::ScopedLogCapture log;
        const Chip* before = chipAt(4, 4);
        auto* element = putChip(putChipBlock(pickArea(1, 9), c.prototype, c.x, c.y));
        EXPECT_TRUE(log.contains(c.logged, "WARNING"));
        EXPECT_EQ(element->mChip, nullptr);
        EXPECT_EQ(chipAt(4, 4), before);
        EXPECT_FALSE(field->getCell(4, 4)->reserved);
        destroy({chipAt(2, 2)});
        element->update(3.0f);
        EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);
        elements().clear();
        run(2.0f); // the board fills again
    }
}

// The queue of the counter and the chip, saved in the middle of the count and again with the chip
// on the field: each load goes on from where the save stood.
TEST_F(PutChip, TheCounterQueueKeepsItsCountAndItsChipThroughASave)
{
    const std::string counted = R"(<Parameter name="ChipTypes"><Segments><Segment targetCount="3"><Type name="Plain_1"/></Segment></Segments></Parameter>)";
    const std::string text = counted + putChipBlock(pickArea(3, 5));
    auto* queue = build<PutChipCounter>("Put Chip Counter", text);
    switchOn(*queue);
    destroy({&chip(1, 7, 1), &chip(2, 7, 1)});
    queue->update(0.0f);
    ASSERT_NEAR(queue->counter()->getProgress(), 2.0f / 3.0f, 1e-4f);

    std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        queue = build<PutChipCounter>("Put Chip Counter", text);
    }));
    EXPECT_NEAR(queue->counter()->getProgress(), 2.0f / 3.0f, 1e-4f) << "the count did not start again";
    EXPECT_EQ(queue->getCurrentIndex(), 0);
    destroy({&chip(3, 7, 1)});
    queue->update(0.0f);
    queue->update(0.0f);
    ASSERT_EQ(queue->getCurrentIndex(), 1);
    ASSERT_TRUE(queue->putChip()->mChipPut);
    EXPECT_EQ(amulets(), 1);

    saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        queue = build<PutChipCounter>("Put Chip Counter", text);
    }));
    queue->update(0.0f);
    EXPECT_EQ(queue->getCurrentIndex(), 1);
    EXPECT_EQ(amulets(), 1) << "no second chip after the load";
    ASSERT_NE(queue->putChip()->mChip, nullptr) << "the chip on the field is the one to collect";
    EXPECT_TRUE(queue->putChip()->mTrigger->mActive);
    destroy({queue->putChip()->mChip});
    EXPECT_TRUE(queue->putChip()->mCollected);
    for (int i = 0; i < 3; ++i)
        queue->update(1.0f);
    EXPECT_FLOAT_EQ(queue->getProgress(), 1.0f);
}

} // namespace
