// The moving chip on the harness field: placed on the road's start, pushed by the colour of each
// move's chip one cell per matched chip beyond the second, refused off the road or the board,
// finished on a finish cell, its walls, its sound's user, and a save in the middle of the road.
#include "game/game_elements/field_objects/moving_chip_game_element.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/cell.h"
#include "sound_system/sound_resource.h"

#include "element_harness.h"
#include "loose_chips.h"

#include <string>
#include <vector>

namespace {

using element_test::LooseChips;
using Cell2 = VX::Vector2<int>;

// One enabled node with no children is the whole scene. SetUp registers it under the name
// spider_fisha_xml, and the tests look for the result in mChipScene.
const std::string kFishScene = R"(<Scene><Object type="Node" name="fish">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
</Object></Scene>)";

// Road (field rows): (0, 4) (1, 4) (2, 4) (3, 4) (3, 5) (3, 6); finish (3, 6). Files write rows
// from 0.
const std::string kZones = R"(<Zone name="roadZone"><Cell x="0" y="3"/><Cell x="1" y="3"/><Cell x="2" y="3"/>
  <Cell x="3" y="3"/><Cell x="3" y="4"/><Cell x="3" y="5"/></Zone>
  <Zone name="finishZone"><Cell x="3" y="5"/></Zone>)";

// Fixture for a road that starts on column 0, runs right along row 4 and turns down column 3.
// Tests push the chip either through move(), which acts out a swap and its batch, or directly
// through stepChip().
class MovingChip : public element_test::ElementHarness
{
protected:
    // The added Lua line appends to the list that kPrototypes fills, so it has to follow that text
    // in the same script. The tests see the resulting chip as DontFall_1, with a suffix after the
    // prototype's name.
    void SetUp() override
    {
        // The chip that does not fall, as the shipped prototypes have it.
        data.add("chip_prototypes_lua", std::string(fieldtest::kPrototypes) +
                                            "ChipPrototypes[#ChipPrototypes + 1] = { Name = \"DontFall\", Behavior = { { Name = "
                                            "\"DontFall\", MultipleColors = 1, CanFalling = 0, CanIterateWithGroup = 0 } } }\n");
        ElementHarness::SetUp();
        data.add("spider_fisha_xml", kFishScene);
    }
    // Builds the element and switches it on. A test that wants a second road calls
    // elements().clear() first and goes on with the new pointer only.
    MovingChipGameElement* road(const std::string& zones = kZones)
    {
        auto* element = build<MovingChipGameElement>("MovingChipGameElement", zones);
        switchOn(*element);
        return element;
    }
    // A move whose chip of the move has `group`, `count` chips of it destroyed (and one other).
    void move(std::uint8_t group, int count, bool firstDestroyed = true)
    {
        // The count must be at least 1: chips.front() is taken below as the matched chip of the
        // swap, and with 0 it would be the odd one.
        std::vector<Chip*> chips;
        for (int i = 0; i < count; ++i)
            chips.push_back(loose.at(6.5f, static_cast<float>(i) + 1.5f, group));
        // The odd chip has colour 1, or 2 when the group is 1, so it never adds to the matched
        // count. A move of 3 destroys a batch of 4 and still pushes one cell.
        chips.push_back(loose.at(8.5f, 8.5f, group == 1 ? 2 : 1));
        Chip* other = loose.at(7.5f, 1.5f, group == 3 ? 2 : 3);
        // Whichever side it lands on, chips.front() ends up marked destroyed and the other chip
        // does not. The flag only chooses whether the destroyed one is first or second in the
        // swap.
        Chip* first = firstDestroyed ? chips.front() : other;
        Chip* second = firstDestroyed ? other : chips.front();
        first->mDestroyed = firstDestroyed;
        second->mDestroyed = !firstDestroyed;
        // The swap is reported before the batch, so the batch counts as the result of a new move.
        // A batch without this call is a cascade.
        swapped(first, second);
        LooseChips::destroyed(elements(), chips);
    }
    bool locked(const Cell2& c) const { return !field->getCell(c.x, c.y)->mClickable; }

    LooseChips loose;
};

TEST_F(MovingChip, TheChipStandsOnTheRoadsStartWithItsCellLocked)
{
    MovingChipGameElement* element = road();
    // The zone writes this cell as y="3"; the field counts it as row 4.
    EXPECT_EQ(element->mChipCell, (Cell2{0, 4}));
    const Cell* start = field->getCell(0, 4);
    ASSERT_NE(start->chip, nullptr);
    EXPECT_EQ(start->chip->mPrototypeName, "DontFall_1");
    EXPECT_TRUE(locked({0, 4}));
    EXPECT_NE(element->mChipScene, nullptr);
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);
    struct Case
    {
        std::size_t road;
        bool top, right, bottom, left;
    };
    // A side is open only where the road goes on. Cell 0 at (0, 4) opens right, the bend, cell 3
    // at (3, 4), opens down and left, and the last, cell 5 at (3, 6), opens up.
    for (const Case c : {Case{0, true, false, true, true}, Case{3, true, true, false, false}, Case{5, false, true, true, true}})
    {
        const CellWalls& w = element->mRoadCells[c.road].walls;
        EXPECT_EQ(std::vector<bool>({w.top, w.right, w.bottom, w.left}), std::vector<bool>({c.top, c.right, c.bottom, c.left}))
            << c.road;
    }
    // The cell is set by hand, so that a second activation which placed the chip again would show
    // as (0, 4).
    element->mChipCell = {2, 4};
    element->activate();
    EXPECT_EQ(element->mChipCell, (Cell2{2, 4})) << "a later activation does not move it back";

    elements().clear();
    MovingChipGameElement* none = road("<Zone name=\"finishZone\"><Cell x=\"3\" y=\"5\"/></Zone>");
    EXPECT_EQ(none->mChipScene, nullptr) << "an empty road has no start: no chip";
    EXPECT_FLOAT_EQ(none->getProgress(), 0.0f);
}

TEST_F(MovingChip, EachMovePushesTheChipByItsColour)
{
    struct Case
    {
        const char* what;
        Cell2 from;
        std::uint8_t group;
        int count;
        bool firstDestroyed;
        Cell2 to;
    };
    // The steps are the count less two: four of colour 5 go from (0, 4) to (2, 4). Five of colour
    // 4 from (3, 5) ask for three steps, take one to (3, 6) and lose the other two.
    const Case cases[] = {
        {"three of colour 5: one cell right", {0, 4}, 5, 3, true, {1, 4}},
        {"four of colour 5: two cells right", {0, 4}, 5, 4, true, {2, 4}},
        {"four of colour 4: down the road's bend", {3, 4}, 4, 4, true, {3, 6}},
        {"colour 3 pushes nowhere", {0, 4}, 3, 5, true, {0, 4}},
        {"colour 6 left, off the road's start: refused", {0, 4}, 6, 3, true, {0, 4}},
        {"colour 2 up, off the road: refused", {1, 4}, 2, 3, true, {1, 4}},
        {"past the road's end: the rest refused", {3, 5}, 4, 5, true, {3, 6}},
        {"the second chip's colour when the first was not destroyed", {0, 4}, 5, 3, false, {1, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        MovingChipGameElement* element = road();
        // Across first and then down, as the road bends. A refused step leaves the cell as it was,
        // so the assertion also keeps the loop from running forever.
        while (element->mChipCell.x < c.from.x)
            ASSERT_TRUE(element->stepChip({1, 0}));
        while (element->mChipCell.y < c.from.y)
            ASSERT_TRUE(element->stepChip({0, 1}));
        ASSERT_EQ(element->mChipCell, c.from);
        move(c.group, c.count, c.firstDestroyed);
        EXPECT_EQ(element->mChipCell, c.to);
        EXPECT_TRUE(locked(c.to));
        // In the refused cases both cells are the same one, which must stay locked.
        if (c.to != c.from)
        {
            EXPECT_FALSE(locked(c.from)) << "the cell left behind takes clicks again";
        }
        EXPECT_EQ(field->getCell(c.to.x, c.to.y)->chip->mPrototypeName, "DontFall_1");
    }
}

TEST_F(MovingChip, CascadesMoveNothingAndTheFinishIsReachedAtOnce)
{
    MovingChipGameElement* element = road();
    // Five chips give three steps, from the start to the bend.
    move(5, 5);
    ASSERT_EQ(element->mChipCell, (Cell2{3, 4}));
    // Four of colour 4 would carry the chip two cells down to the finish, but no swap is reported
    // before them.
    std::vector<Chip*> cascade;
    for (int i = 0; i < 4; ++i)
        cascade.push_back(loose.at(6.5f, static_cast<float>(i) + 1.5f, 4));
    LooseChips::destroyed(elements(), cascade);
    EXPECT_EQ(element->mChipCell, (Cell2{3, 4})) << "a cascade of the same move";
    move(4, 4);
    EXPECT_EQ(element->mChipCell, (Cell2{3, 6}));
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    // Three of colour 2 push one cell up to (3, 5), off the finish, so progress is not kept once
    // reached.
    move(2, 3);
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f) << "a later move may carry it off again";
}

TEST_F(MovingChip, TheElementHoldsOneUserOfItsSoundAndGivesItBack)
{
    VX::SoundDesc desc;
    desc.fileName = "move_chip_sound";
    // Loaded ahead of the road, which gives the test an index to compare and a first user that is
    // not the element's.
    const std::int32_t table = sounds->loadSound(desc);
    ASSERT_NE(table, 0);
    MovingChipGameElement* element = road();
    EXPECT_EQ(element->mMoveSound.index(), table);
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 2);
    elements().clear();
    ASSERT_NE(sounds->getResource(table), nullptr) << "the table's own user stays";
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 1);
    // Gives back the user that loadSound took at the top of the test.
    sounds->releaseSound(table);
}

TEST_F(MovingChip, AfterALoadTheChipGoesOnFromWhereTheSavedFieldHoldsIt)
{
    MovingChipGameElement* element = road();
    move(5, 4);
    ASSERT_EQ(element->mChipCell, (Cell2{2, 4}));
    const std::string saved = saveElements();

    MovingChipGameElement* loaded = nullptr;
    // The callback only builds the element and does not switch it on, unlike road(), so the active
    // state checked below has to come from the save.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<MovingChipGameElement>("MovingChipGameElement", kZones);
    }));
    EXPECT_TRUE(loaded->mActive);
    EXPECT_EQ(loaded->mChipCell, (Cell2{2, 4}));
    EXPECT_NE(loaded->mChipScene, nullptr);
    EXPECT_TRUE(loaded->mTrigger->mActive) << "the loaded road still hears its chips";
    // Another chip or none may stand on the start; only a second DontFall_1 there is wrong.
    EXPECT_EQ(field->getCell(0, 4)->chip == nullptr || field->getCell(0, 4)->chip->mPrototypeName != "DontFall_1", true)
        << "no second chip on the start";
    // One more step, from (2, 4) to (3, 4), shows that the loaded element moves on from the saved
    // cell.
    move(5, 3);
    EXPECT_EQ(loaded->mChipCell, (Cell2{3, 4}));
}

} // namespace
