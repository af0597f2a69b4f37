// Bolts on the harness field: the lines closed at the start, a hit only for a chip resting exactly
// on a head (of the bolt's colour when it has one), one step per batch for every head, the cells
// opened as the heads pass, the progress by hits, and a save in the middle of the level.
#include "game/game_elements/field_objects/bolt_game_element.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "element_harness.h"
#include "loose_chips.h"

#include <string>
#include <vector>

namespace {

using element_test::HeldGoal;
using element_test::LooseChips;
using Cells = std::vector<VX::Vector2<int>>;

// The bolt's display: a bar moved by the marker "progress" of the file's top node over 100 frames.
const std::string kBoltScene = R"(<Scene><Object type="Node" name="bolt_root">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs><Object type="Node" name="bolt">
    <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="0">
      <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="100"><Attributes X="900" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    </frames>
  </Object></Childs>
  <markers><marker><name>progress</name><playList><item name="bolt" from="0" to="100"/></playList></marker></markers>
</Object></Scene>)";

// A test builds its bolt with bolts(), switches it on, feeds it batches of destroyed chips through
// LooseChips and reads the outcome from the field's cells and the bolt's own counters. Heads go in
// as board rows from 0 and come back as field rows from 1, so a head given as {0, 2} is reported
// by heads() as {0, 3}.
class Bolts : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        // The scene must be in the data before bolts() builds an element, because the element is
        // given just the name "bolt_xml" to find it by.
        data.add("bolt_xml", kBoltScene);
    }
    // Heads given as a level writes them: board rows from 0.
    BoltGameElement* bolts(const Cells& heads, int stepX, int stepY, int hints, int group = 0)
    {
        // The settings are passed as the XML text a level would hold, so the numbers are turned
        // into strings first. The bolt comes back built but not switched on: a test that starts
        // afresh has to call switchOn() itself, while one that loads a save gets the active state
        // from the save.
        std::string zone = "<Zone name=\"heads\">";
        for (const auto& head : heads)
            zone += "<Cell x=\"" + std::to_string(head.x) + "\" y=\"" + std::to_string(head.y) + "\"/>";
        return build<BoltGameElement>(
            "BoltGameElement", zone + "</Zone>" + parameter("sceneName", "bolt_xml") +
                                   parameter("markerName", "progress") + parameter("stepX", std::to_string(stepX)) +
                                   parameter("stepY", std::to_string(stepY)) +
                                   parameter("hintCount", std::to_string(hints)) +
                                   parameter("chipGroup", std::to_string(group)));
    }
    // The closed cells of the board, row by row ('#' closed, '.' open), rows 1..9.
    std::vector<std::string> closedCells() const
    {
        // Index 0 of the result is field row 1, and the row above the board is left out. What
        // counts is the cell's empty flag, whether or not a chip stands there.
        std::vector<std::string> rows;
        for (int row = 1; row <= 9; ++row)
        {
            std::string line;
            for (int column = 0; column < 9; ++column)
                line += field->getCell(column, row)->empty ? '#' : '.';
            rows.push_back(line);
        }
        return rows;
    }
    // The cells keep the order of the zone, so an expected list with two heads has to name them in
    // the order they were given to bolts().
    static Cells heads(const BoltGameElement& element)
    {
        Cells cells;
        for (const ZoneCell& zone : element.mZonesList)
            cells.push_back(zone.mCell);
        return cells;
    }
    // Lifts the empty flag from the nine board rows and from row 0 above them, so that a line
    // closed by one case does not show up in the next. Chips are left as they are.
    void openAll()
    {
        for (int row = 0; row <= 9; ++row)
            for (int column = 0; column < 9; ++column)
                field->getCell(column, row)->empty = false;
    }
    // The middle of cell n in field units, for example 4.5 for column 4. A chip has to be exactly
    // there to count as resting on a head.
    static float centre(int n) { return static_cast<float>(n) + 0.5f; }

    LooseChips loose;
};

// The head's own cell stays open, and the line starts one step further on. For the head {2, 2}
// with step (0, 2), the head is on field row 3, so rows 5, 7 and 9 close and the walk ends because
// row 11 is off the field.
TEST_F(Bolts, ALineIsClosedFromOneStepBeyondItsHeadToTheFieldsEdge)
{
    struct Case
    {
        const char* what;
        VX::Vector2<int> head; // board row from 0
        int stepX, stepY;
        // Nine strings of nine characters, in the form closedCells() returns, the first one for
        // field row 1.
        std::vector<std::string> closed;
    };
    const Case cases[] = {
        {"rightwards from the left edge", {0, 3}, 1, 0,
         {".........", ".........", ".........", ".########", ".........", ".........", ".........", ".........", "........."}},
        {"two cells before the edge", {6, 0}, 1, 0,
         {".......##", ".........", ".........", ".........", ".........", ".........", ".........", ".........", "........."}},
        {"upwards: never into the row above the board", {4, 2}, 0, -1,
         {"....#....", "....#....", ".........", ".........", ".........", ".........", ".........", ".........", "........."}},
        {"two cells at a time, downwards", {2, 2}, 0, 2,
         {".........", ".........", ".........", ".........", "..#......", ".........", "..#......", ".........", "..#......"}},
        {"no step: nothing, and no endless walk", {5, 5}, 0, 0,
         {".........", ".........", ".........", ".........", ".........", ".........", ".........", ".........", "........."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one field, so the cells closed for the case before must be opened again
        // or they would be counted as part of this line.
        openAll();
        BoltGameElement* element = bolts({c.head}, c.stepX, c.stepY, 3);
        switchOn(*element);
        EXPECT_EQ(closedCells(), c.closed);
    }
}

// Either every head steps or none does: a chip on the lower head alone moves the upper one too.
// The height 3.4 differs from the resting 3.5 by a tenth of a cell and is already a miss.
TEST_F(Bolts, OnlyAChipRestingOnAHeadHitsAndOneBatchIsOneHitForEveryHead)
{
    struct Case
    {
        const char* what;
        int group; // the bolt's colour, 0 any
        std::vector<VX::Vector2<float>> at;
        // The colour of the destroyed chips, which matters just in the cases where the bolt has a
        // colour of its own.
        std::uint8_t chipGroup;
        bool hits;
    };
    // Heads at field cells (0, 3) and (0, 6), moving right.
    const Case cases[] = {
        {"resting on a head", 0, {{0.5f, 3.5f}}, 2, true},
        {"resting beside a head", 0, {{1.5f, 3.5f}}, 2, false},
        {"falling over a head", 0, {{0.5f, 3.4f}}, 2, false},
        {"on both heads at once", 0, {{0.5f, 3.5f}, {0.5f, 6.5f}}, 2, true},
        {"of the bolt's colour", 4, {{0.5f, 6.5f}}, 4, true},
        {"of another colour", 4, {{0.5f, 6.5f}}, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        openAll();
        // A bolt left over from the case before would hear the batch as well and move along its
        // own line on the same cells.
        elements().clear();
        BoltGameElement* element = bolts({{0, 2}, {0, 5}}, 1, 0, 3, c.group);
        switchOn(*element);
        std::vector<Chip*> chips;
        for (const auto& at : c.at)
            chips.push_back(loose.at(at.x, at.y, c.chipGroup));
        // One call is one batch. With a chip on each of the two heads the count still goes from 3
        // to 2, not to 1.
        LooseChips::destroyed(elements(), chips);
        EXPECT_EQ(element->mHitCount, c.hits ? 2 : 3);
        EXPECT_EQ(heads(*element), c.hits ? Cells({{1, 3}, {1, 6}}) : Cells({{0, 3}, {0, 6}}));
        EXPECT_EQ(field->getCell(1, 3)->empty, !c.hits) << "the cell a head reaches opens";
        // Column 2 is the second cell of the line, so it stays closed after a hit as well: a batch
        // moves the heads by a single step.
        EXPECT_TRUE(field->getCell(2, 3)->empty);
    }
}

TEST_F(Bolts, TheProgressCountsHitsUpToTheNeededAndNoHitsNeededIsNoGoal)
{
    BoltGameElement* element = bolts({{2, 0}}, 0, 1, 3);
    switchOn(*element);
    // Three hits are needed and four are made, so the last value repeats 1.0 instead of growing to
    // 4/3.
    const std::vector<float> expected = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f};
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);
    for (std::size_t hit = 0; hit < expected.size(); ++hit)
    {
        // Each hit moves the head one row down, so the next chip must be placed on the new row:
        // hits 0, 1, 2 and 3 go to rows 1, 2, 3 and 4.
        const int row = 1 + static_cast<int>(std::min<std::size_t>(hit, 3));
        LooseChips::destroyed(elements(), {loose.at(centre(2), centre(row))});
        EXPECT_FLOAT_EQ(element->getProgress(), expected[hit]) << "hit " << hit + 1;
        // The display's target follows the progress in the same call; the value shown eases toward
        // it later, during updates.
        EXPECT_FLOAT_EQ(element->mBoltScene->mTargetValue, expected[hit]);
    }
    EXPECT_EQ(heads(*element), Cells({{2, 4}})) << "hits past the needed move nothing";
    EXPECT_FALSE(field->getCell(2, 4)->empty);
    // The line began at row 2. Three steps opened rows 2 to 4, and the fourth hit did not open row
    // 5.
    EXPECT_TRUE(field->getCell(2, 5)->empty) << "the rest of the line stays closed";

    // With zero or fewer hits needed the progress is full from the start, so such a bolt cannot
    // hold the level back, and nothing is divided by zero.
    for (int hints : {0, -2})
    {
        BoltGameElement* none = bolts({{6, 0}}, 1, 0, hints);
        switchOn(*none);
        EXPECT_FLOAT_EQ(none->getProgress(), 1.0f);
    }
}

TEST_F(Bolts, ASavedBoltGoesOnFromItsHeadsAndHitsAfterTheLoad)
{
    BoltGameElement* element = bolts({{0, 4}}, 1, 0, 5);
    switchOn(*element);
    ASSERT_NE(element->mBoltScene->getScene(), nullptr);
    EXPECT_TRUE(element->mBoltScene->mOwnScene);
    LooseChips::destroyed(elements(), {loose.at(centre(0), centre(5))});
    // The first hit moved the head from column 0 to column 1, so the second chip has to be there.
    // Two hits bring the count from 5 to 3.
    LooseChips::destroyed(elements(), {loose.at(centre(1), centre(5))});
    ASSERT_EQ(element->mHitCount, 3);
    for (int i = 0; i < 60; ++i)
        elements().update(1.0f / 60.0f);
    EXPECT_GT(element->mBoltScene->mValue, 0.0f) << "the display eases toward 2/5";
    EXPECT_GT(element->mBoltScene->getScene()->findByPath("/bolt_root/bolt")->getPosition().x, 0.0f);

    // Taken before the save, part of the way to 2/5, so the check after the load can tell a kept
    // value from one that started again at 0.
    const float shown = element->mBoltScene->mValue;
    const std::string saved = saveElements();
    // The save was made with the harness's goal in the list, so the rebuild adds a goal ahead of
    // the bolt. The bolt is built with its starting head, and element is pointed at the new one
    // because the checks below read the loaded state from it.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = bolts({{0, 4}}, 1, 0, 5);
    }));
    EXPECT_TRUE(element->mActive);
    EXPECT_EQ(element->mHitCount, 3);
    EXPECT_EQ(heads(*element), Cells({{2, 5}}));
    EXPECT_NEAR(element->mBoltScene->mValue, shown, 1e-5f);
    // Loading replaces the head built from the level's zone; it does not add the saved head as a
    // second one.
    EXPECT_EQ(element->mZonesList.size(), 1u);
    // The saved head is at (2, 5), so the chip is placed there. The count goes from 3 to 2, which
    // is three of five hits made.
    LooseChips::destroyed(elements(), {loose.at(centre(2), centre(5))});
    EXPECT_EQ(element->mHitCount, 2) << "it still hears its chips";
    EXPECT_FLOAT_EQ(element->getProgress(), 3.0f / 5.0f);
    EXPECT_FALSE(log.contains("Can't find marker", "ERROR"));
}

} // namespace
