// The two zone goals on the harness field: which destroyed chips take a zone (own cell, bonus mark,
// orthogonal neighbour of a block), the finish marker, the block cells closed and opened, the
// sound once per batch, and a save in the middle of the level that keeps hearing chips.
#include "game/game_elements/field_objects/destroyable_zone.h"
#include "game/game_elements/field_objects/destroyable_zone_two.h"
#include "game/game_elements/core/game_trigger.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_loader.h"
#include "sound_system/sound_resource.h"

#include "element_harness.h"
#include "loose_chips.h"

#include <string>
#include <vector>

namespace {

using element_test::HeldGoal;

// A block's scene: fades out over 12 frames under its marker "open".
const std::string kBlockScene = fieldtest::plainScene(
    "block", R"(<marker><name>open</name><playList><item name="block" from="0" to="12"/></playList></marker>)");
// The top node is named "finish", and the warning about an unknown finish marker quotes that name.
const std::string kFinishScene = fieldtest::plainScene(
    "finish", R"(<marker><name>done</name><playList><item name="finish" from="0" to="12"/></playList></marker>)");

// Runs both zone elements on real chips of the harness field. Tests give zone cells in level rows
// and chips in field rows, which lie one further down: zone cell {2, 0} is taken by the chip at
// (2, 1). Loose chips stand in where a cell has already lost its own chip.
class DestroyableZones : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("block_xml", kBlockScene);
        data.add("finish_xml", kFinishScene);
        // The baseline for soundsStarted(). A test that starts sounds in several passes has to
        // take it again before each pass.
        mFreeRecords = sounds->getFreeRecordCount();
    }
    // Cells as a level writes them: "x,y" with y the board row from 0.
    static std::string zone(const std::vector<VX::Vector2<int>>& cells)
    {
        // Each pair becomes one cell entry of a single zone, in the order given, and mZonesList
        // keeps a block's index by it. An empty list gives a zone without cells.
        std::string text = "<Zone name=\"any\">";
        for (const auto& cell : cells)
            text += "<Cell x=\"" + std::to_string(cell.x) + "\" y=\"" + std::to_string(cell.y) + "\"/>";
        return text + "</Zone>";
    }
    DestroyableZone* zones(const std::vector<VX::Vector2<int>>& cells, const std::string& more = "")
    {
        // The element is built but not switched on. Tests call switchOn themselves, except after a
        // reload, where the active state has to come from the save.
        return build<DestroyableZone>("DestroyableZone", zone(cells) + parameter("sceneName", "finish_xml") +
                                                             parameter("finishMarkerName", "done") + more);
    }
    DestroyableZoneTwo* blocks(const std::vector<VX::Vector2<int>>& cells, const std::string& more = "")
    {
        // Every cell is a block with its own node from the block scene, apart from the one finish
        // scene that the whole set shares.
        return build<DestroyableZoneTwo>(
            "DestroyableZoneTwo", zone(cells) + parameter("zoneNodeName", "block_xml") +
                                      parameter("zoneMarkerName", "open") + parameter("sceneName", "finish_xml") +
                                      parameter("finishMarkerName", "done") + more);
    }
    // A marker of a loaded scene (on the file's top node).
    static AE::Marker* marker(AE::ISceneNode* scene, const char* name)
    {
        // A null scene gives a null marker, so callers can ask about an element that has loaded no
        // scene.
        return scene ? zone_cells::markerHolder(scene, true)->findMarker(name) : nullptr;
    }
    static bool playing(AE::ISceneNode* scene, const char* name)
    {
        // False stands for no scene, no such marker or a marker that is not running. Only true
        // says that the marker exists and plays.
        const AE::Marker* found = marker(scene, name);
        return found && found->getState() == AE::Marker::kPlaying;
    }
    // A block shuts its cell by setting the empty flag of the field cell, and the flag is cleared
    // again when the block opens.
    bool closed(int column, int row) const { return field->getCell(column, row)->empty; }
    // A chip destroyed in a cell whose own chip went before: one that fell in since.
    void destroyAgain(int column, int row)
    {
        // Uses the centre of the cell, so cell (2, 1) becomes the point (2.5, 1.5), and reports
        // the chip straight to the elements.
        element_test::LooseChips::destroyed(
            elements(), {loose.at(static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f)});
    }
    // Sounds started since the harness began (each takes a record of the manager's pool).
    std::int32_t soundsStarted() const { return mFreeRecords - sounds->getFreeRecordCount(); }

    element_test::LooseChips loose;
    std::int32_t mFreeRecords = 0;
};

TEST_F(DestroyableZones, AZoneFallsToAChipDestroyedInItsOwnCellAndWithBonusOnlyToAMarkedOne)
{
    struct Case
    {
        const char* what;
        bool bonusOnly;
        VX::Vector2<int> zone; // field cell of the first of two zones side by side
        VX::Vector2<int> at;   // the chip destroyed
        std::vector<std::string> lost;
        float progress;
    };
    // The cells differ from case to case because only the elements are cleared between passes,
    // while chips destroyed earlier are gone from the field. With two zones per case, one hit
    // reads 0.5. The case below a zone also catches a row offset that is wrong by one.
    const Case cases[] = {
        {"a plain chip on a zone", false, {0, 1}, {0, 1}, {}, 0.5f},
        {"a plain chip beside the zones", false, {4, 1}, {6, 1}, {}, 0.0f},
        {"a plain chip below a zone", false, {0, 4}, {0, 5}, {}, 0.0f},
        {"bonus only: a plain chip on a zone", true, {4, 4}, {4, 4}, {}, 0.0f},
        {"bonus only: a chip that lost another layer", true, {0, 7}, {1, 7}, {"BonusStage1"}, 0.0f},
        {"bonus only: a chip that lost its bonus mark", true, {4, 7}, {5, 7}, {"BonusMark"}, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        // A level's zone rows count from 0 on the board's first row.
        DestroyableZone* element = zones({{c.zone.x, c.zone.y - 1}, {c.zone.x + 1, c.zone.y - 1}},
                                         c.bonusOnly ? parameter("bonusOnly", "1") : "");
        switchOn(*element);
        destroy({&chip(c.at.x, c.at.y, 1, {}, c.lost)});
        EXPECT_FLOAT_EQ(element->getProgress(), c.progress);
        EXPECT_FALSE(playing(element->mScene, "done"));
    }
}

// This kind keeps its finish marker name after finishing, so a later chip on a zone already taken
// starts the marker again once it has stopped. The block kind clears the name and plays the finish
// a single time.
TEST_F(DestroyableZones, TheFinishPlaysWhenTheLastZoneFallsAndAgainOnLaterBatchesOnceItStopped)
{
    DestroyableZone* element = zones({{2, 0}, {3, 0}});
    switchOn(*element);
    ASSERT_NE(element->mScene, nullptr);
    EXPECT_TRUE(element->mOwnScene);
    destroy({&chip(2, 1, 1)});
    EXPECT_FALSE(playing(element->mScene, "done"));
    destroy({&chip(3, 1, 1)});
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    EXPECT_TRUE(playing(element->mScene, "done"));

    // The finish must be at rest before the next two batches, otherwise it could not be seen which
    // of them starts it.
    marker(element->mScene, "done")->stop(true);
    destroy({&chip(5, 5, 2)}); // a chip outside the zones never reaches the element
    EXPECT_FALSE(playing(element->mScene, "done"));
    destroyAgain(2, 1);
    EXPECT_TRUE(playing(element->mScene, "done")) << "asked again, not rewound";
    EXPECT_FALSE(log.contains("names no marker"));

    // Told as the level loads, where the line names it; the zone's fall then plays nothing.
    DestroyableZone* missing = build<DestroyableZone>(
        "DestroyableZone", zone({{6, 0}}) + parameter("sceneName", "finish_xml") + parameter("finishMarkerName", "gone"));
    EXPECT_TRUE(log.contains("DestroyableZone \"finishMarkerName\" = \"gone\" names no marker of the node 'finish'", "WARNING:"));
    switchOn(*missing);
    // The only zone falls, so the finish is due with no marker to play. There is nothing to check
    // afterwards: the step passes if the call simply returns.
    destroy({&chip(6, 1, 1)});
}

TEST_F(DestroyableZones, NoZoneCellsIsNoGoalAndABackSceneNodeIsBorrowed)
{
    // The "@back/" form points to a node of the back scene, so the element gets the harness panel
    // itself and not a loaded copy. With no cells there is nothing to take, and the progress is
    // complete from the start.
    DestroyableZone* empty = build<DestroyableZone>("DestroyableZone", parameter("sceneName", "@back/panel"));
    EXPECT_FLOAT_EQ(empty->getProgress(), 1.0f);
    EXPECT_EQ(empty->mScene, panel);
    EXPECT_FALSE(empty->mOwnScene) << "the mode's node is never deleted by the element";
    DestroyableZoneTwo* none = build<DestroyableZoneTwo>("DestroyableZoneTwo", "");
    EXPECT_FLOAT_EQ(none->getProgress(), 1.0f);
}

TEST_F(DestroyableZones, ASavedSetPlaysOnAfterTheLoadAndAFinishedOneNeverFinishesAgain)
{
    DestroyableZone* element = zones({{2, 0}, {3, 0}, {4, 0}});
    switchOn(*element);
    destroy({&chip(2, 1, 1)});
    const std::string saved = saveElements();
    // The callback assigns to the same variable, because the element built before the reload must
    // not be used after it. No switchOn follows, so the active flag checked below can only come
    // from the save.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = zones({{2, 0}, {3, 0}, {4, 0}});
    }));
    EXPECT_TRUE(element->mActive);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f / 3.0f);
    EXPECT_EQ(saveElements(), saved) << "the new instance holds what the old one saved";
    destroy({&chip(3, 1, 1), &chip(4, 1, 2)});
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f) << "it still hears its chips";
    EXPECT_TRUE(playing(element->mScene, "done"));

    const std::string finished = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(finished, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = zones({{2, 0}, {3, 0}, {4, 0}});
    }));
    EXPECT_TRUE(element->mFinishMarkerName.empty());
    EXPECT_FALSE(element->mTrigger->mActive);
    // A live set would start its finish again here. After loading a finished one the marker name
    // is empty and the trigger is off, so the chip changes nothing.
    destroyAgain(2, 1);
    EXPECT_FALSE(playing(element->mScene, "done"));
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
}

// A block opens when the column and row distances to the destroyed chip add up to exactly 1. The
// diagonal case has 1 + 1 = 2, the block's own cell 0 and the far one 2, so all three stay shut.
// An opened block must agree in every sign: flag, field cell, marker, sound and progress.
TEST_F(DestroyableZones, ABlockOpensToAnOrthogonalNeighbourOnly)
{
    struct Case
    {
        const char* what;
        VX::Vector2<int> block; // field cell
        VX::Vector2<int> at;    // the chip destroyed
        bool opens;
    };
    const Case cases[] = {
        {"left", {1, 2}, {0, 2}, true},      {"right", {4, 2}, {5, 2}, true},
        {"above", {7, 2}, {7, 1}, true},     {"below", {1, 5}, {1, 6}, true},
        {"diagonal", {4, 5}, {5, 6}, false}, {"its own cell", {7, 5}, {7, 5}, false},
        {"two columns off", {1, 8}, {3, 8}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        // Sounds of earlier cases have already taken records from the pool, so the count starts
        // afresh for this case.
        mFreeRecords = sounds->getFreeRecordCount();
        DestroyableZoneTwo* element = blocks({{c.block.x, c.block.y - 1}});
        switchOn(*element);
        ASSERT_EQ(element->mZonesList.size(), 1u);
        ASSERT_NE(element->mZonesList[0].mNode, nullptr);
        EXPECT_TRUE(closed(c.block.x, c.block.y)) << "no chip comes into a block's cell";
        destroy({&chip(c.at.x, c.at.y, 2)});
        EXPECT_EQ(element->mZonesList[0].mDestroy, c.opens);
        EXPECT_EQ(closed(c.block.x, c.block.y), !c.opens);
        EXPECT_EQ(playing(element->mZonesList[0].mNode.get(), "open"), c.opens);
        EXPECT_EQ(soundsStarted(), c.opens ? 1 : 0);
        EXPECT_FLOAT_EQ(element->getProgress(), c.opens ? 1.0f : 0.0f);
    }
}

TEST_F(DestroyableZones, TwoBlocksInOneBatchSoundOnceAndTheFinishPlaysOnce)
{
    // In field rows the blocks stand at (1, 4), (7, 4) and (7, 8).
    DestroyableZoneTwo* element = blocks({{1, 3}, {7, 3}, {7, 7}});
    switchOn(*element);
    // The chip at (0, 4) opens the first block from the left and (7, 5) the second from below,
    // while (8, 5) touches the second only at a corner. Two blocks fall in one batch, yet one
    // sound starts and the progress is 2/3.
    destroy({&chip(0, 4, 1), &chip(7, 5, 2), &chip(8, 5, 3)});
    EXPECT_EQ(soundsStarted(), 1);
    EXPECT_FLOAT_EQ(element->getProgress(), 2.0f / 3.0f);
    EXPECT_FALSE(playing(element->mScene, "done"));

    destroy({&chip(7, 7, 1)});
    EXPECT_EQ(soundsStarted(), 2);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    EXPECT_TRUE(playing(element->mScene, "done"));
    EXPECT_TRUE(element->mFinishMarkerName.empty());
    marker(element->mScene, "done")->stop(true);
    // The chip at (0, 5) is diagonal to the first block, which is open already, so neither a sound
    // nor the finish may start.
    destroy({&chip(0, 5, 1)});
    EXPECT_FALSE(playing(element->mScene, "done")) << "the finish plays once";
    EXPECT_EQ(soundsStarted(), 2) << "no block fell";
}

// Such a set reports 1.01, above a full goal, from the moment it is switched on, so the first
// batch plays the finish with its block still shut. Only the exact texts "1" and "true" switch
// this on; any of the other spellings tried leaves an ordinary set that begins at 0.
TEST_F(DestroyableZones, ABlockSetThatIsNoTargetNeverHoldsTheLevelAndFinishesOnItsFirstChips)
{
    int column = 0;
    for (const char* text : {"1", "true"})
    {
        SCOPED_TRACE(text);
        DestroyableZoneTwo* element = blocks({{4, 4}}, parameter("isElementNotTarget", text));
        switchOn(*element);
        EXPECT_FLOAT_EQ(element->getProgress(), 1.01f);
        // Row 9 is far from the block at field cell (4, 5), so the finish cannot come from an
        // opened block. The column moves on because the field keeps the gap left by the pass
        // before.
        destroy({&chip(column++, 9, 1)});
        EXPECT_TRUE(playing(element->mScene, "done"));
        EXPECT_FALSE(element->mZonesList[0].mDestroy);
    }
    for (const char* text : {"TRUE", "yes", "0"})
    {
        SCOPED_TRACE(text);
        DestroyableZoneTwo* element = blocks({{4, 4}}, parameter("isElementNotTarget", text));
        EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);
    }
}

// One user of the shared sound while the element lives; the table's own user stays.
TEST_F(DestroyableZones, TheBlocksHoldOneUserOfTheirSoundAndGiveItBack)
{
    VX::SoundDesc desc;
    desc.fileName = "block_destr_sound";
    // Loading the same file first gives the test a user of its own. The element must then receive
    // the same index and raise the count to 2, not load a second copy.
    const std::int32_t table = sounds->loadSound(desc);
    ASSERT_NE(table, 0);
    DestroyableZoneTwo* element = blocks({{4, 4}});
    EXPECT_EQ(element->mDestroySound.index(), table);
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 2);
    // Removing the element gives back its one user only. The resource has to survive with the
    // count at 1, since the test still holds it.
    elements().clear();
    ASSERT_NE(sounds->getResource(table), nullptr);
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 1);
    sounds->releaseSound(table);
}

TEST_F(DestroyableZones, TheBlocksLiveOnThroughASaveAndADestroyedOneShowsItsEnd)
{
    DestroyableZoneTwo* element = blocks({{1, 3}, {7, 3}});
    switchOn(*element);
    // The chip lies directly above the block at (1, 4) and opens it, while (7, 4) stays shut, so
    // the save holds one block of each state.
    destroy({&chip(1, 3, 1)});
    ASSERT_TRUE(element->mZonesList[0].mDestroy);
    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = blocks({{1, 3}, {7, 3}});
    }));
    EXPECT_TRUE(element->mActive);
    EXPECT_EQ(saveElements(), saved);
    // The marker "open" runs 12 frames, 0.2 s at 60 frames a second. A block that was open in the
    // save must stand at that end at once, and the shut one at time 0.
    EXPECT_GE(element->mZonesList[0].mNode->getMaxCurrentTime(), 0.2f) << "the open block shows its last frame";
    EXPECT_FLOAT_EQ(element->mZonesList[1].mNode->getMaxCurrentTime(), 0.0f);
    destroy({&chip(7, 3, 2)});
    EXPECT_TRUE(element->mZonesList[1].mDestroy) << "it still hears its chips";
    EXPECT_TRUE(playing(element->mScene, "done"));

    const std::string finished = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(finished, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = blocks({{1, 3}, {7, 3}});
    }));
    EXPECT_TRUE(element->mFinishMarkerName.empty()) << "a finished set does not finish again";
    // The finished set comes back with an empty finish name, and loading it must not report a
    // failed marker lookup.
    EXPECT_FALSE(log.contains("Can't find marker", "ERROR"));
}

} // namespace
