// The hidden object, the small hidden object and the pick object on the harness field: which
// destroyed chips clear their cells, the appearing node and the found scene's timeline with the
// reserved cell, and saves in the middle of the level that keep the cleared cells and hear chips.
#include "game/game_elements/field_objects/hidden_object_game_element.h"
#include "game/game_elements/field_objects/pick_object.h"
#include "game/game_elements/field_objects/small_hidden_object_game_element.h"
#include "game/game_elements/core/cell_counter_trigger.h"

#include "animationeditor/marker.h"

#include "element_harness.h"

#include <string>
#include <vector>

namespace {

using element_test::HeldGoal;
using Cells = std::vector<VX::Vector2<int>>;

// The object: its appearing node "medallion/appear" runs 12 frames once started.
const std::string kObjectScene = R"(<Scene><Object type="Node" name="medallion">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <frames loop="0">
    <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    <frame StartFrame="48"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
  </frames>
  <Childs><Object type="Node" name="appear">
    <Parameters X="0" Y="0" Z="0.5" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="0">
      <frame StartFrame="0"><Attributes X="0" Y="0" Z="0.5" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="0"/></frame>
      <frame StartFrame="12"><Attributes X="0" Y="0" Z="0.5" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    </frames>
  </Object></Childs>
</Object></Scene>)";
// The crystals: the marker "pick" blinks them over 12 frames.
const std::string kPickScene = fieldtest::plainScene(
    "picks", R"(<marker><name>pick</name><playList><item name="picks" from="0" to="12"/></playList></marker>)");

// Two row systems meet in this fixture. Zones are written in board rows counted from 0, while
// chips, reserved() and coveredCells() use field rows, which are one higher. The zone cell {2, 0}
// is therefore cleared by the chip at (2, 1), and a zone cell {1, 2} comes back from
// coveredCells() as {1, 3}. A new case that forgets the shift destroys a chip beside its cell and
// sees no progress.
class HiddenObjects : public element_test::ElementHarness
{
protected:
    // The base set-up runs first because the scenes are added to the harness's data. They must be
    // there before a test builds its element, since a scene name that is not found is already
    // reported when the element is built. The found scene is not named by the parameters that
    // small() writes, so it has to be registered under exactly this name.
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("medallion_xml", kObjectScene);
        data.add("found_small_hidden_object_anim_xml", fieldtest::plainScene("found"));
        data.add("picks_xml", kPickScene);
    }
    // Cells as a level writes them: "x,y" with y the board row from 0.
    static std::string zone(const char* name, const Cells& cells)
    {
        // An empty list still writes the Zone element, just without cells, so the tests of empty
        // zones exercise a zone that is present and holds nothing.
        std::string text = std::string("<Zone name=\"") + name + "\">";
        for (const auto& cell : cells)
            text += "<Cell x=\"" + std::to_string(cell.x) + "\" y=\"" + std::to_string(cell.y) + "\"/>";
        return text + "</Zone>";
    }
    // The appearing path starts at the scene's top object, "medallion", and goes down to its
    // child. A path that leads nowhere is allowed: the element then takes the whole scene as its
    // appearing node.
    HiddenObjectGameElement* hidden(const Cells& cells, const std::string& appearing = "/medallion/appear")
    {
        return build<HiddenObjectGameElement>(
            "HiddenObject", zone("ObjectZone", cells) + parameter("ObjectSceneFile", "medallion_xml") +
                                parameter("ObjectSceneAppearingNode", appearing));
    }
    SmallHiddenObjectGameElement* small(const Cells& cells)
    {
        return build<SmallHiddenObjectGameElement>("SmallHiddenObject", zone("ObjectZone", cells) +
                                                                            parameter("ObjectId", "key"));
    }
    // PickZone is this element's own zone name, where the two hidden objects read ObjectZone. The
    // DestroyAnim value has to match the marker in kPickScene, because that marker is what blinks
    // when a cell is taken.
    PickObject* picks(const Cells& cells)
    {
        return build<PickObject>("Pick Object", zone("PickZone", cells) + parameter("SceneFile", "picks_xml") +
                                                    parameter("DestroyAnim", "pick") + parameter("DeadAnim", "done"));
    }
    // Takes field coordinates, so the zone cell {4, 3} is asked for as reserved(4, 4).
    bool reserved(int column, int row) const { return field->getCell(column, row)->reserved; }
};

// Each object has two cells and one chip is destroyed over the first of them, so the progress can
// only be 0 or 0.5. The groups 0, 1, 6 and 7 probe both ends of the accepted range: 0 and 6 still
// clear a cell, 7 does not.
TEST_F(HiddenObjects, ACellOfTheObjectIsClearedOnlyByAChipOfTheFirstSevenGroupsThatLostItsBonusMark)
{
    struct Case
    {
        const char* what;
        std::uint8_t group;
        // Names of the layers the chip has lost by the time it is destroyed. Only "BonusMark"
        // itself counts: "BonusMark2" shows that the name is compared whole and not by its
        // beginning.
        std::vector<std::string> lost;
        // Expected share of cleared cells: 0.5 is one of two, 0 means the chip was ignored.
        float progress;
    };
    const Case cases[] = {
        {"a plain chip", 1, {}, 0.0f},
        {"a chip that lost another layer", 2, {"BonusStage1"}, 0.0f},
        {"a marked chip of group 1", 1, {"BonusMark"}, 0.5f},
        {"a marked chip of group 6", 6, {"BonusMark"}, 0.5f},
        {"a marked chip of group 0", 0, {"BonusMark"}, 0.5f},
        {"a marked chip of group 7", 7, {"BonusMark"}, 0.0f},
        {"a chip marked a second way", 3, {"BonusMark2"}, 0.0f},
    };
    int column = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The element of the previous case has to go first, so that one element alone listens to
        // the chip below.
        elements().clear();
        // The chip at field row 4 lies over the zone cell in board row 3. The second cell, board
        // row 4, is field row 5 and stays covered, which keeps an accepted chip at 0.5 instead of
        // finishing the object.
        HiddenObjectGameElement* element = hidden({{column, 3}, {column, 4}});
        switchOn(*element);
        destroy({&chip(column, 4, c.group, {}, c.lost)});
        EXPECT_FLOAT_EQ(element->getProgress(), c.progress);
        // Each case moves one column on, so it does not depend on a cell that an earlier case
        // emptied. The remainder keeps the column within the nine of the field if more cases are
        // added.
        column = (column + 1) % 9;
    }
}

// The scene has two clocks: the top node lives from the start, while its child "appear" is held at
// time 0 until no cell is covered. The test follows both through one cleared cell, through two,
// and past the end of the appearing animation.
TEST_F(HiddenObjects, TheAppearingNodeWaitsUntilTheLastCellIsClearedAndPlaysOnce)
{
    HiddenObjectGameElement* element = hidden({{2, 0}, {3, 0}});
    switchOn(*element);
    ASSERT_NE(element->mObjectScene, nullptr);
    ASSERT_NE(element->mAppearingNode, nullptr);
    ASSERT_EQ(element->mAppearingNode->getName(), "appear");
    // This update comes while both cells are covered. It has to move the top node's clock without
    // touching the held child, so the hold applies to the appearing node only.
    element->update(0.25f);
    EXPECT_FALSE(element->mAppearingNode->isPlaying());
    EXPECT_FLOAT_EQ(element->mAppearingNode->getMaxCurrentTime(), 0.0f) << "it waits at its first frame";
    EXPECT_GT(element->mObjectScene->getChildren().front()->getMaxCurrentTime(), 0.0f) << "the rest lives";

    // One of two cells is cleared, and the extra update gives the object a chance to appear too
    // early.
    destroy({&chip(2, 1, 1, {}, {"BonusMark"})});
    element->update(0.25f);
    EXPECT_FALSE(element->mAppeared);
    destroy({&chip(3, 1, 4, {}, {"BonusMark"})}); // the frame's update follows the chips
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    EXPECT_TRUE(element->mAppeared);
    EXPECT_TRUE(element->mAppearingNode->isPlaying());
    // At 24 frames a second the 12 frames take half a second, so one second runs past their end.
    // If a later update started the node again, its time would fall back to about 0.1 and the
    // comparison below would fail.
    element->update(1.0f);
    const float played = element->mAppearingNode->getMaxCurrentTime();
    element->update(0.1f);
    EXPECT_GE(element->mAppearingNode->getMaxCurrentTime(), played) << "never started again";

    // Without a node of that name the whole object waits until it is uncovered.
    HiddenObjectGameElement* whole = hidden({{5, 0}}, "/medallion/nothing");
    switchOn(*whole);
    // The fallback is the scene itself, held through the same pointer. Holding the top of the tree
    // stops everything beneath it, so here the scene's own time stays at 0, where the first
    // object's top node moved on.
    EXPECT_EQ(whole->mAppearingNode, whole->mObjectScene.get());
    whole->update(0.5f);
    EXPECT_FLOAT_EQ(whole->mObjectScene->getMaxCurrentTime(), 0.0f);
    destroy({&chip(5, 1, 2, {}, {"BonusMark"})});
    whole->update(0.5f);
    EXPECT_GT(whole->mObjectScene->getMaxCurrentTime(), 0.0f);
}

// An empty zone means two things. The hidden object and the pick object measure cleared cells, so
// with none to clear they are complete at 1. The small object measures the time since it was
// found, and with no cell nothing can find it, so it stays at 0.
TEST_F(HiddenObjects, EmptyZonesAreNoGoalAndAMissingSceneLeavesTheCellsWorking)
{
    HiddenObjectGameElement* empty = hidden({});
    PickObject* noPicks = picks({});
    SmallHiddenObjectGameElement* nowhere = small({});
    for (IGameElement* element : std::vector<IGameElement*>{empty, noPicks, nowhere})
        switchOn(*element);
    EXPECT_FLOAT_EQ(empty->getProgress(), 1.0f);
    EXPECT_FLOAT_EQ(noPicks->getProgress(), 1.0f);
    EXPECT_FLOAT_EQ(nowhere->getProgress(), 0.0f);
    nowhere->mFoundTime = 1.0f; // found somehow: no cell to reserve, nothing read out of the zone
    // One second after a find lies inside the span in which a cell would be reserved, so this
    // update takes the path that needs the zone's first cell.
    nowhere->update(0.1f);
    // Field row 1 is board row 0, the row in which a zeroed cell would land if one were made up
    // for the empty zone.
    for (int column = 0; column < 9; ++column)
        EXPECT_FALSE(reserved(column, 1));

    // The element is built although its scene is not found. The missing file costs a warning and
    // the picture, but update, both draw calls and the counting of cells must still work without a
    // scene.
    HiddenObjectGameElement* blind = build<HiddenObjectGameElement>(
        "HiddenObject", zone("ObjectZone", {{6, 0}, {7, 0}}) + parameter("ObjectSceneFile", "missing_xml"));
    EXPECT_TRUE(log.contains("HiddenObject \"ObjectSceneFile\" = \"missing_xml\" names no scene", "WARNING:"));
    switchOn(*blind);
    blind->update(0.1f);
    blind->drawBottomLayers();
    blind->drawMiddleLayers();
    destroy({&chip(6, 1, 1, {}, {"BonusMark"})});
    EXPECT_FLOAT_EQ(blind->getProgress(), 0.5f);
}

// Goes through three states: a level half done, the same level loaded and then finished, and a
// load from a save whose text was altered. The zone comes from the level each time; the save only
// tells which of its cells are still covered.
TEST_F(HiddenObjects, ASavedObjectKeepsItsClearedCellsAndHearsChipsAfterTheLoad)
{
    const Cells cells{{1, 2}, {2, 2}, {3, 2}, {4, 2}};
    HiddenObjectGameElement* element = hidden(cells);
    PickObject* pick = picks({{6, 2}, {7, 2}});
    switchOn(*element);
    switchOn(*pick);
    // One batch serves both elements. The marked chips at columns 2 and 4 clear two of the hidden
    // object's four cells, and the plain chip at column 7 takes one of the two picks, so both
    // stand at 0.5.
    destroy({&chip(2, 3, 1, {}, {"BonusMark"}), &chip(4, 3, 2, {}, {"BonusMark"}), &chip(7, 3, 3)});
    ASSERT_FLOAT_EQ(element->getProgress(), 0.5f);
    ASSERT_FLOAT_EQ(pick->getProgress(), 0.5f);
    const std::string saved = saveElements();
    // The callback rebuilds the level's elements with the same zones and in the same order, and
    // assigns the pointers anew so that the checks below read the loaded instances. The macro is
    // needed because a fatal failure inside a helper only leaves that helper; without it the test
    // would run on with a failed load.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = hidden(cells);
        pick = picks({{6, 2}, {7, 2}});
    }));
    EXPECT_TRUE(element->mActive);
    EXPECT_FLOAT_EQ(element->getProgress(), 0.5f);
    // Columns 2 and 4 are gone, and the rest is given in field rows: board cells {1, 2} and {3, 2}
    // read as {1, 3} and {3, 3}.
    EXPECT_EQ(element->coveredCells(), (Cells{{1, 3}, {3, 3}}));
    // The full zone keeps all four cells after the load. It is what the progress is measured
    // against: two covered of four give 0.5, whereas a zone shrunk to the covered cells would give
    // 0.
    EXPECT_EQ(element->mFullZone.size(), 4u);
    EXPECT_FLOAT_EQ(pick->getProgress(), 0.5f);
    EXPECT_EQ(saveElements(), saved) << "the new instance holds what the old one saved";
    EXPECT_TRUE(element->mTrigger->mActive) << "switched on again after the load";
    // Exactly the cells still open are served here: columns 1 and 3 for the hidden object and
    // column 6 for the pick.
    destroy({&chip(1, 3, 5, {}, {"BonusMark"}), &chip(3, 3, 6, {}, {"BonusMark"}), &chip(6, 3, 1)});
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f) << "it still hears its chips";
    EXPECT_FLOAT_EQ(pick->getProgress(), 1.0f);

    // A damaged save never uncovers cells the level does not hold.
    std::string damaged = saved;
    const std::string entry = "mCoveredCells_0";
    const std::size_t at = damaged.find(entry);
    ASSERT_NE(at, std::string::npos) << saved;
    const std::size_t value = damaged.find("v0=\"", at);
    ASSERT_NE(value, std::string::npos);
    // The five characters replaced are v0=" and the one digit after it, so column 1 becomes column
    // 8. This relies on the first covered cell having a column of one digit. The cell (8, 3) is
    // not in the level's zone, so the load drops it and only {3, 3} stays covered.
    damaged.replace(value, 5, "v0=\"8");
    ASSERT_NO_FATAL_FAILURE(reloadElements(damaged, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = hidden(cells);
        pick = picks({{6, 2}, {7, 2}});
    }));
    EXPECT_EQ(element->coveredCells(), (Cells{{3, 3}}));
}

// The puzzle mode lays its field out after the level's elements have loaded: a pick object loaded
// before the grid stood must still draw its scene on the field, where one loaded after it does.
TEST_F(HiddenObjects, APickObjectsSceneStandsWhereTheFieldStandsWhenItPlays)
{
    // Both picks get the same scene offset, so any difference between their positions can only
    // come from the grid at the time each was placed.
    const std::string place = parameter("ScenePosx", "30") + parameter("ScenePosy", "-20");
    PickObject* early = build<PickObject>("Pick Object", zone("PickZone", {{6, 2}}) + parameter("SceneFile", "picks_xml") + place);
    // A reference is needed here: the shift below must change the grid the field works with, not a
    // copy of it.
    GameFieldProperties& grid = *field->workingGrid();
    early->update(0.1f);
    // The position under the old grid, kept by value as the base for the comparison after the
    // shift.
    const VX::Vector2<float> before = early->mTrigger->mScene->getPosition();
    grid.mInitialGridOffsetX += 200;
    grid.mInitialGridOffsetY += 100;
    PickObject* late = build<PickObject>("Pick Object", zone("PickZone", {{7, 2}}) + parameter("SceneFile", "picks_xml") + place);
    // Both elements are switched on and updated only after the shift. The early one has already
    // been updated under the old grid, so it has to take its place anew instead of keeping the
    // first one.
    for (PickObject* pick : {early, late})
    {
        switchOn(*pick);
        pick->update(0.1f);
    }
    const VX::Vector2<float> at = late->mTrigger->mScene->getPosition();
    // The grid moved by 200 and 100, and the scene must move by the same amounts. The early pick
    // is then compared with the late one, which never saw the old grid.
    EXPECT_FLOAT_EQ(at.x - before.x, 200.0f);
    EXPECT_FLOAT_EQ(at.y - before.y, 100.0f);
    EXPECT_FLOAT_EQ(early->mTrigger->mScene->getPosition().x, at.x);
    EXPECT_FLOAT_EQ(early->mTrigger->mScene->getPosition().y, at.y);
}

// The first chip in the list decides for the whole batch. With a plain chip first, the marked one
// behind it is not looked at, so the order of the list is part of the rule, although both chips
// lie over cells of the zone.
TEST_F(HiddenObjects, TheSmallObjectIsFoundByTheFirstChipOfABatchOnlyWhenThatChipLostItsMark)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<std::string>> batch; // lost layers of each chip, in list order
        bool found;
    };
    const Case cases[] = {
        {"a plain chip", {{}}, false},
        {"a marked chip", {{"BonusMark"}}, true},
        {"a plain chip before a marked one", {{}, {"BonusMark"}}, false},
        {"a marked chip before a plain one", {{"BonusMark"}, {}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        // All cases use the same two cells, so the field has to fill them again before new chips
        // can be destroyed there.
        ASSERT_NO_FATAL_FAILURE(settle()); // the cells the last case emptied fill again
        SmallHiddenObjectGameElement* element = small({{0, 5}, {1, 5}});
        switchOn(*element);
        std::vector<Chip*> chips;
        // The i-th chip lies in column i of field row 6, over the zone's board row 5. Group 7 is
        // used on purpose: the hidden object ignores a marked chip of that group, while the small
        // object accepts it.
        for (std::size_t i = 0; i < c.batch.size(); ++i)
            chips.push_back(&chip(static_cast<int>(i), 6, 7, {}, c.batch[i]));
        destroy(chips);
        // The found time doubles as the flag for being found: 0 is waiting, anything above is
        // found. The find sets it to 0.01, and over the seven seconds that gives a progress of
        // about 0.0014.
        EXPECT_EQ(element->mFoundTime > 0.0f, c.found);
        EXPECT_FLOAT_EQ(element->getProgress(), c.found ? 0.01f / 7.0f : 0.0f);
    }
}

// Follows one clock through its marks: 0.01 at the find, 1.0, exactly 6.5, then 6.75 and the stop
// at 7. The chip lies over the second cell but the first one is reserved, so the place does not
// depend on where the object was found.
TEST_F(HiddenObjects, AFoundSmallObjectReservesItsCellUntilSixAndAHalfSecondsAndEndsAtSeven)
{
    SmallHiddenObjectGameElement* element = small({{4, 3}, {5, 3}});
    switchOn(*element);
    // A second passes before the find. It must not count: the clock still reads 0.01 right after
    // the chip is destroyed.
    element->update(1.0f);
    EXPECT_FALSE(reserved(4, 4));
    destroy({&chip(5, 4, 2, {}, {"BonusMark"})}); // the frame's update follows the chips
    ASSERT_FLOAT_EQ(element->mFoundTime, 0.01f);
    EXPECT_TRUE(reserved(4, 4)) << "the zone's first cell, from the first update after the find";
    element->update(0.99f);
    EXPECT_TRUE(reserved(4, 4));
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f / 7.0f);

    // This chip lies in the reserved cell itself. The clock stays at 1.0, which also shows that
    // the frame run by destroy() adds no time of its own.
    destroy({&chip(4, 4, 2, {}, {"BonusMark"})});
    EXPECT_FLOAT_EQ(element->mFoundTime, 1.0f) << "a second find does not start it again";
    element->update(5.5f);
    ASSERT_FLOAT_EQ(element->mFoundTime, 6.5f);
    EXPECT_TRUE(reserved(4, 4)) << "at exactly 6.5 s the cell keeps its state";
    // At 6.75 the clock is past 6.5 and the cell is given back, a quarter of a second before the
    // object is complete.
    element->update(0.25f);
    EXPECT_FALSE(reserved(4, 4));
    // 6.75 + 5 would be 11.75. The clock stops at 7, so the progress ends at 1 and does not run
    // beyond it.
    element->update(5.0f);
    EXPECT_FLOAT_EQ(element->mFoundTime, 7.0f);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    EXPECT_FALSE(reserved(4, 4));
}

// Two elements of one type are saved in different states, so a load that mixed up their records
// would show at once: one must come back at 2.01, the other at 0.
TEST_F(HiddenObjects, ASavedSmallObjectStaysFoundOrGoesOnListening)
{
    SmallHiddenObjectGameElement* found = small({{1, 0}});
    SmallHiddenObjectGameElement* waiting = small({{7, 0}});
    switchOn(*found);
    switchOn(*waiting);
    destroy({&chip(1, 1, 3, {}, {"BonusMark"})});
    // The find left 0.01 on the clock, so two more seconds make the 2.01 expected after the load.
    found->update(2.0f);
    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        found = small({{1, 0}});
        waiting = small({{7, 0}});
    }));
    EXPECT_FLOAT_EQ(found->mFoundTime, 2.01f);
    EXPECT_FLOAT_EQ(waiting->getProgress(), 0.0f);
    EXPECT_EQ(saveElements(), saved);
    destroy({&chip(7, 1, 3, {}, {"BonusMark"})});
    EXPECT_GT(waiting->mFoundTime, 0.0f) << "the loaded object still hears its chips";
}

// The zone lists four entries for three different cells, and the progress counts entries: 1 of 4
// after column 0, 3 of 4 after column 2, which is listed twice, and 4 of 4 after column 4. Unlike
// with the hidden object, neither the group nor a lost mark matters here.
TEST_F(HiddenObjects, APickObjectTakesACellForAnyChipAndBlinksOncePerCell)
{
    PickObject* element = picks({{0, 0}, {2, 0}, {2, 0}, {4, 0}});
    switchOn(*element);
    ASSERT_NE(element->mTrigger->mScene, nullptr);
    // The marker belongs to the scene's first child, not to the scene, so it is looked up there.
    // It must not be playing before the first cell is taken.
    AE::Marker* pick = element->mTrigger->mScene->getChildren().front()->findMarker("pick");
    ASSERT_NE(pick, nullptr);
    EXPECT_NE(pick->getState(), AE::Marker::kPlaying);
    destroy({&chip(0, 1, 1), &chip(1, 1, 2, {}, {"BonusMark"})});
    EXPECT_FLOAT_EQ(element->getProgress(), 0.25f) << "a plain chip takes its cell, one beside takes none";
    EXPECT_EQ(pick->getState(), AE::Marker::kPlaying);
    destroy({&chip(2, 1, 7, {}, {"BonusMark"})});
    EXPECT_FLOAT_EQ(element->getProgress(), 0.75f) << "a cell listed twice goes with both entries";
    destroy({&chip(4, 1, 3)});
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
}

} // namespace
