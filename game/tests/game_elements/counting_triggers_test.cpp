// Counting triggers: chips counted through segments of kinds (kinds matched through the layers a
// chip lost or still has), counts taken back, their save; cells freed from a zone by the chips
// destroyed in them; markers and callbacks of both.
#include "game/game_elements/core/cell_counter_trigger.h"
#include "game/game_elements/core/chip_counter_trigger.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core/lua_script.h"
#include "game_field/scenes/scene_archive_support.h"
#include "trigger_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

extern "C" {
#include <lauxlib.h>
}

#include <memory>
#include <string>
#include <vector>

namespace {

using trigger_test::addLayer;
using trigger_test::chipAt;
using trigger_test::Grid;
using scene_test::loadSavedText;
using scene_test::savedText;

// Plain chips of a colour, standing in cell (0, 1).
std::vector<std::unique_ptr<Chip>> plainChips(int count, std::uint8_t group)
{
    std::vector<std::unique_ptr<Chip>> chips;
    for (int i = 0; i < count; ++i) {
        chips.push_back(chipAt(0, 1, group));
        // The `false` leaves the "Plain" layer on the chip instead of marking it lost. In group 1
        // such a chip matches the kind "Simple_1"; in groups 2 and 3 it does not, which the tests
        // use for chips that must be passed over.
        addLayer(*chips.back(), "Plain", false);
    }
    return chips;
}

// The list only borrows the chips, so the owning vector has to outlive it. The triggers take a
// pointer to a vector of raw pointers, which is why the tests keep both vectors as locals.
std::vector<Chip*> listOf(const std::vector<std::unique_ptr<Chip>>& chips)
{
    std::vector<Chip*> list;
    for (const auto& chip : chips)
        list.push_back(chip.get());
    return list;
}

// A scene whose first child carries the markers "hit" and "dead" (stopped).
struct MarkedScene {
    // The markers sit on the root's child and play frames 0 to 10 of a node one level deeper.
    // Nothing starts them here, so a marker found playing later was started by the trigger that
    // holds the scene.
    MarkedScene()
    {
        auto* holder = new AE::ISceneNode();
        root->addChild(holder, true);
        auto* node = new AE::ISceneNode();
        holder->addChild(node, true);
        hit = new AE::Marker("hit");
        hit->addEntry(node, 0, 10, false, false);
        dead = new AE::Marker("dead");
        dead->addEntry(node, 0, 10, false, false);
        holder->addMarker(hit);
        holder->addMarker(dead);
    }
    // Hands the tree over: the struct no longer deletes it, while `hit` and `dead` still point
    // into it and can be read for as long as the tree lives.
    AE::ISceneNode* release() { return root.release(); }

    // The default initializer runs before the constructor's body, which already hangs children on
    // the root.
    std::unique_ptr<AE::ISceneNode> root = std::make_unique<AE::ISceneNode>();
    AE::Marker* hit;
    AE::Marker* dead;
};

// Builds a counter as a level would, from the text's ChipTypes element. The parsed document dies
// on return, so a segment must not keep pointers into it.
std::unique_ptr<ChipCounterTrigger> counterWithSegments(TriggerManager* manager, const char* segments)
{
    pugi::xml_document document;
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
    // a trigger.
    EXPECT_TRUE(document.load_string(segments));
    auto trigger = std::make_unique<ChipCounterTrigger>(manager);
    trigger->loadSegmentsFromXml(document.child("ChipTypes"));
    return trigger;
}

// Two segments with targets 3 and 2, so 5 in total. The second lists no Type, and a segment
// without kinds takes a chip of any colour.
const char kThreeRedTwoAny[] = R"(<ChipTypes><Segment targetCount="3"><Type name="Simple_1"/></Segment>
                                  <Segment targetCount="2"/></ChipTypes>)";

// Six chips go in and five count. The blue one is skipped, three red ones fill segment 0 and set
// the count back to 0, and two blue ones fill segment 1. The last segment has no successor, so the
// index stays at 1 while the count returns to 0 again.
TEST(ChipCounterTrigger, SegmentsAreCountedInTurnAndAFullCounterIgnoresFurtherLists)
{
    Grid grid(2, 2);
    auto counter = counterWithSegments(&grid.triggers, kThreeRedTwoAny);
    ASSERT_EQ(counter->mSegments.size(), 2u);
    EXPECT_EQ(counter->mTargetCount, 5);
    std::vector<Chip*> counted;
    counter->mChipCallback = [&](Chip* chip) { counted.push_back(chip); };

    // A blue chip does not count toward the red segment; red ones fill it, then any chip counts.
    auto blue = plainChips(1, 3);
    auto red = plainChips(3, 1);
    auto more = plainChips(2, 3);
    std::vector<Chip*> list = listOf(blue);
    for (Chip* chip : listOf(red))
        list.push_back(chip);
    for (Chip* chip : listOf(more))
        list.push_back(chip);
    counter->onChipsDestroyed(&list);
    EXPECT_EQ(counter->mCount, 0);
    EXPECT_EQ(counter->mTotalCount, 5);
    EXPECT_EQ(counter->mCurrentSigment, 1);
    EXPECT_EQ(counted.size(), 5u);
    // The list began with the blue chip, so a red one in front shows that the callback runs for
    // counted chips only, not for each chip offered.
    EXPECT_EQ(counted.front(), red.front().get());

    // The total of 5 has reached the target of 5, so a further list is dropped as a whole, without
    // a callback, even though the open segment would take any chip.
    auto sixth = plainChips(1, 1);
    std::vector<Chip*> later = listOf(sixth);
    counter->onChipsDestroyed(&later);
    EXPECT_EQ(counter->mTotalCount, 5);
    EXPECT_EQ(counted.size(), 5u);
}

// The target is compared before a list is taken, not between its chips. After two chips the total
// is 2, below 3, so all four of the next list count and the total ends at 6. The segment's own
// count goes 1, 2, 0, 1, 2, 0 on the way.
TEST(ChipCounterTrigger, AListArrivingBeforeTheTargetIsCountedWhole)
{
    Grid grid(2, 2);
    auto counter = counterWithSegments(&grid.triggers, R"(<ChipTypes><Segment targetCount="3"/></ChipTypes>)");
    auto first = plainChips(2, 1);
    auto second = plainChips(4, 2);
    std::vector<Chip*> a = listOf(first), b = listOf(second);
    counter->onChipsDestroyed(&a);
    counter->onChipsDestroyed(&b);
    EXPECT_EQ(counter->mTotalCount, 6);
    EXPECT_EQ(counter->mCurrentSigment, 0); // the last segment counts again from 0
    EXPECT_EQ(counter->mCount, 0);
}

// The same chip is offered to both triggers to show where they differ. The chip counter accepts a
// kind from a lost layer or one still on; the cell counter frees the cell only for a lost one.
// Both ask for the chip's own colour to match.
TEST(ChipCounterTrigger, KindsMatchLayersAChipLostOrStillHasOfItsOwnColour)
{
    Grid grid(2, 2);
    struct Case {
        const char* what;
        std::uint8_t group;
        bool lost;
        bool counts;
        bool freesCell;
    };
    // The kind is "Cristal_2", so the colour must be 2. The last row differs from the first only
    // in its group, 3, and that alone stops both triggers.
    const Case cases[] = {
        {"crystal just destroyed", 2, true, true, true},
        {"crystal still on", 2, false, true, false},
        {"crystal of another colour", 3, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto counter = counterWithSegments(
            &grid.triggers, R"(<ChipTypes><Segment targetCount="5"><Type name="Cristal_2"/></Segment></ChipTypes>)");
        CellCounterTrigger cells(&grid.triggers);
        cells.mKinds = {Behavior::parseId("Cristal_2")};
        // The zone is the one cell the chip stands in, so an empty zone afterwards means that this
        // cell was freed.
        cells.mZone.mCells = {{0, 1}};
        auto chip = chipAt(0, 1, c.group);
        addLayer(*chip, "Cristal", c.lost);
        std::vector<Chip*> list = {chip.get()};
        counter->onChipsDestroyed(&list);
        cells.onChipsDestroyed(&list);
        EXPECT_EQ(counter->mTotalCount, c.counts ? 1 : 0);
        EXPECT_EQ(cells.mZone.mCells.empty(), c.freesCell);
    }
}

TEST(ChipCounterTrigger, MarkersPlayOnlyWhenChipsCountAndTheDeadOneCallsBack)
{
    Grid grid(2, 2);
    MarkedScene scene;
    AE::Marker* hit = scene.hit;
    AE::Marker* dead = scene.dead;
    // A target of 5 keeps the counter far from full, so when it refuses chips below, the reason is
    // their kind or the switch and not a reached target.
    auto counter = counterWithSegments(&grid.triggers, R"(<ChipTypes><Segment targetCount="5"><Type name="Simple_1"/></Segment></ChipTypes>)");
    counter->mScene = scene.release();
    counter->mDestroyAnimation = "hit";
    counter->mDeadAnimation = "dead";
    int deadCalls = 0;
    counter->mDeadCallback = [&] { ++deadCalls; };

    auto green = plainChips(2, 2);
    std::vector<Chip*> list = listOf(green);
    // Green chips do not match "Simple_1". The hit marker must stay stopped, since it answers to
    // counted chips and not to the arrival of a list.
    counter->onChipsDestroyed(&list);
    EXPECT_EQ(hit->getState(), AE::Marker::kStopped);
    auto red = plainChips(1, 1);
    list = listOf(red);
    counter->onChipsDestroyed(&list);
    EXPECT_EQ(hit->getState(), AE::Marker::kPlaying);

    // Switched off, the counter takes nothing.
    counter->mCounting = false;
    // The list still holds the red chip that counted a moment ago, so the total staying at 1 is
    // due to the switch alone.
    counter->onChipsDestroyed(&list);
    EXPECT_EQ(counter->mTotalCount, 1);

    counter->onDead();
    EXPECT_EQ(dead->getState(), AE::Marker::kPlaying);
    EXPECT_EQ(deadCalls, 1);

    // Without segments nothing counts and nothing plays.
    MarkedScene other;
    ChipCounterTrigger empty(&grid.triggers);
    AE::Marker* otherHit = other.hit;
    empty.mScene = other.release();
    empty.mDestroyAnimation = "hit";
    empty.onChipsDestroyed(&list);
    EXPECT_EQ(empty.mTotalCount, 0);
    EXPECT_EQ(otherHit->getState(), AE::Marker::kStopped);
}

// Negative amounts walk back through the segments, while positive ones do not walk forward: in the
// first case 1 + 2 = 3 fills the red segment, yet the index stays 0. Stepping on to the next
// segment belongs to onChipsDestroyed.
TEST(ChipCounterTrigger, CountsTakenBackStepIntoThePreviousSegmentAndNeverBelowZero)
{
    Grid grid(2, 2);
    struct Case {
        const char* what;
        int count, total, segment; // before
        int delta;
        int countAfter, totalAfter, segmentAfter;
    };
    // Worked through for the fourth case: count 1 in segment 1, less 2. One chip empties segment
    // 1, the other comes off segment 0, which was full at 3, leaving count 2 and total 2. In the
    // fifth, 3 - 4 would be -1, so both numbers stop at 0.
    const Case cases[] = {
        {"added", 1, 1, 0, 2, 3, 3, 0},
        {"taken back within the segment", 2, 2, 0, -2, 0, 0, 0},
        {"past the first segment's start", 2, 2, 0, -5, 0, 0, 0},
        {"into the previous segment", 1, 4, 1, -2, 2, 2, 0},
        {"through the previous segment", 0, 3, 1, -4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto counter = counterWithSegments(&grid.triggers, kThreeRedTwoAny);
        counter->mCount = c.count;
        counter->mTotalCount = c.total;
        counter->mCurrentSigment = c.segment;
        counter->addCount(c.delta);
        EXPECT_EQ(counter->mCount, c.countAfter);
        EXPECT_EQ(counter->mTotalCount, c.totalAfter);
        EXPECT_EQ(counter->mCurrentSigment, c.segmentAfter);
    }
}

TEST(ChipCounterTrigger, ASaveKeepsTheCountsAndASegmentPastTheLevelsIsCut)
{
    Grid grid(2, 2);
    auto saved = counterWithSegments(&grid.triggers, kThreeRedTwoAny);
    saved->mActive = true;
    saved->mCount = 1;
    saved->mTotalCount = 4;
    saved->mCurrentSigment = 1;
    const std::string text = savedText(*saved);
    // Names, order and indentation of the four members are compared as text, so renaming or
    // reordering them changes the save format and fails here.
    EXPECT_NE(text.find("<state>\n\t\t<mActive v=\"true\" />\n\t\t<mCount v=\"1\" />\n\t\t<mTotalCount v=\"4\" />\n"
                        "\t\t<mCurrentSigment v=\"1\" />\n\t</state>"),
              std::string::npos)
        << text;

    // The segments come from the level and the counts from the save, so the trigger gets its
    // segments before the state is read into it.
    auto loaded = counterWithSegments(&grid.triggers, kThreeRedTwoAny);
    loadSavedText(text, *loaded);
    EXPECT_TRUE(loaded->mActive);
    EXPECT_EQ(loaded->mCount, 1);
    EXPECT_EQ(loaded->mTotalCount, 4);
    EXPECT_EQ(loaded->mCurrentSigment, 1);

    // Read into a level with one segment, the segment index stays on it.
    auto shorter = counterWithSegments(&grid.triggers, R"(<ChipTypes><Segment targetCount="10"/></ChipTypes>)");
    // The saved index 1 would point past the single segment. It is cut to 0, and the next chip
    // then counts on from the saved total: 4 + 1 = 5, still below this level's target of 10.
    loadSavedText(text, *shorter);
    EXPECT_EQ(shorter->mCurrentSigment, 0);
    auto chips = plainChips(1, 1);
    std::vector<Chip*> list = listOf(chips);
    shorter->onChipsDestroyed(&list);
    EXPECT_EQ(shorter->mTotalCount, 5);
}

// Runs the Lua text and opens its global table "T".
void openTable(LuaScript& script, const char* text)
{
    // ASSERT leaves only this helper, not the test that called it. luaL_dostring gives 0 when the
    // text both compiled and ran.
    ASSERT_EQ(luaL_dostring(script.getState(), text), 0);
    ASSERT_TRUE(script.openTable("T"));
}

TEST(CountingTriggersFromLua, SegmentsKindsAndNamesComeFromTheTable)
{
    Grid grid(2, 2);
    LuaScript script;
    // Two entries are of the wrong type on purpose: the number 7 among the kinds and a string
    // among the segments. Both are passed over without failing the load. Lua's own lua_isstring
    // also accepts numbers, so that check alone would let the 7 through.
    openTable(script, R"(T = { Sigments = { { types = { "Simple_1", 7, "Cristal_2" }, targetCount = 4 }, "skipped",
                                            { targetCount = 2 } },
                               onDestroyAnimation = "hit", onDeadAnimation = "dead" })");
    ChipCounterTrigger counter(&grid.triggers);
    // A leftover count, there to show that loading starts the counter again from 0.
    counter.mCount = 2;
    EXPECT_TRUE(counter.loadFromLua(script));
    // Only "T" is still open. Each nested table the load opened has to be closed again, or the
    // caller's closeTable would close the wrong one.
    EXPECT_EQ(script.getDepth(), 1);
    script.closeTable();
    ASSERT_EQ(counter.mSegments.size(), 2u);
    ASSERT_EQ(counter.mSegments[0].kinds.size(), 2u); // the number is not a kind text
    EXPECT_EQ(counter.mSegments[0].kinds[1].type, Behavior::typeFromName("Cristal"));
    EXPECT_EQ(counter.mSegments[0].kinds[1].colour, 2);
    EXPECT_TRUE(counter.mSegments[1].kinds.empty());
    EXPECT_EQ(counter.mTargetCount, 6);
    EXPECT_EQ(counter.mCount, 0);
    EXPECT_EQ(counter.mScene, nullptr);
    EXPECT_EQ(counter.mDestroyAnimation, "hit");
    EXPECT_EQ(counter.mDeadAnimation, "dead");

    // This trigger's keys differ from the chip counter's: "ChipTypes" instead of "Sigments", and
    // the animation names begin with a capital "On".
    openTable(script, R"(T = { ChipTypes = { "Wall_3" }, OnDestroyAnimation = "freed", OnDeadAnimation = "gone" })");
    CellCounterTrigger cells(&grid.triggers);
    // A kind set beforehand; the single kind found after the load shows that the list is replaced,
    // not added to.
    cells.mKinds = {Behavior::parseId("Simple_1")};
    EXPECT_TRUE(cells.loadFromLua(script));
    script.closeTable();
    ASSERT_EQ(cells.mKinds.size(), 1u);
    EXPECT_EQ(cells.mKinds[0].type, Behavior::typeFromName("Wall"));
    EXPECT_EQ(cells.mDestroyAnimation, "freed");
    EXPECT_EQ(cells.mDeadAnimation, "gone");
    EXPECT_EQ(cells.mScene, nullptr);
}

TEST(CellCounterTrigger, EveryEntryOfAFreedCellGoesAndTheTriggerStaysInItsCluster)
{
    Grid grid(3, 3);
    MarkedScene scene;
    AE::Marker* hit = scene.hit;
    auto* cells = new CellCounterTrigger(&grid.triggers);
    // Cell (0, 1) is listed twice. Removing only the first match would leave a freed cell in the
    // zone.
    cells->mZone.mCells = {{0, 1}, {1, 1}, {0, 1}};
    cells->mScene = scene.release();
    cells->mDestroyAnimation = "hit";
    cells->mActive = true;
    grid.triggers.addTrigger(cells);

    auto chip = chipAt(0, 1, 4);
    // The chip is reported to the manager here, not handed to onChipsDestroyed, and the results
    // are read after the trigger's update.
    grid.triggers.chipDestroyed(chip.get());
    cells->update(0.1f);
    EXPECT_EQ(cells->mZone.mCells, (std::vector<VX::Vector2<int>>{{1, 1}}));
    EXPECT_EQ(hit->getState(), AE::Marker::kPlaying);
    // The zone has lost the cell, but the trigger's two entries remain in the cluster there.
    // Freeing a cell changes the zone and not the manager's clusters.
    EXPECT_EQ(grid.triggers.clusterAt(0, 1)->size(), 2u);
}

} // namespace
