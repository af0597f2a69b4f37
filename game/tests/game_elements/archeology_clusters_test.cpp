// The archeology clusters on the harness field: which destroyed chips uncover which cells (their
// own by the chosen behaviour, around them by bonus chips), the fading of an uncovered cluster,
// a back-scene cluster set that stays the mode's, and a save in the middle that hides the
// uncovered clusters again and fades on the one still fading.
#include "game/game_elements/field_objects/archeology_clusters.h"

#include "animationeditor/scene_node.h"

#include "element_harness.h"
#include "older_save.h"

#include <string>
#include <vector>

namespace {

using element_test::HeldGoal;
using Cells = std::vector<VX::Vector2<int>>;

// A cluster set: one node "cluster_<x>_<row>" per cell of board rows 0..8 (rows as stored, 1..9).
std::string clustersScene()
{
    // Each node starts enabled and with alpha 1, so a lower alpha read by a test comes from the
    // element's fading.
    std::string nodes;
    for (int row = 1; row <= 9; ++row)
        for (int x = 0; x < 9; ++x)
            nodes += R"(<Object type="Node" name="cluster_)" + std::to_string(x) + "_" + std::to_string(row) +
                     R"("><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/></Object>)";
    return "<Scene>" + nodes + "</Scene>";
}

// Feeds the element a generated cluster scene and zone, destroys chips on the harness field and
// reads back which cells, nodes and fading records changed. Zones are given in board rows, while
// chips, nodes and the element's own cells use stored rows, one higher.
class ArcheologyClusters : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        // Added before a test can call dig(), whose default scene argument is this name.
        data.add("clusters_xml", clustersScene());
    }
    // Level cells (y the board row from 0) of the square of side 2r+1 around (x, y).
    static Cells square(int x, int y, int r)
    {
        Cells cells;
        // Cells come row by row, and those off the nine-by-nine board are left out: square(4, 4,
        // 2) gives 25 cells, while radius 1 around the corner (0, 0) would give 4.
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (x + dx >= 0 && x + dx < 9 && y + dy >= 0 && y + dy < 9)
                    cells.push_back({x + dx, y + dy});
        return cells;
    }
    static std::string zone(const Cells& cells)
    {
        std::string text = "<Zone name=\"Zone\">";
        for (const auto& cell : cells)
            text += "<Cell x=\"" + std::to_string(cell.x) + "\" y=\"" + std::to_string(cell.y) + "\"/>";
        return text + "</Zone>";
    }
    // The duration is passed as text so that a test can also hand over a value that is not a
    // number.
    SpecClusterArcheologyGameElement* dig(const Cells& cells, const std::string& behavior,
                                          const std::string& scene = "clusters_xml", const std::string& duration = "1")
    {
        return build<SpecClusterArcheologyGameElement>(
            "SpecClusterArcheologyGameElement", zone(cells) + parameter("ClustersNode", scene) +
                                                    parameter("Behavior", behavior) +
                                                    parameter("HideClusterDuration", duration));
    }
    // Stored cells (row + 1) uncovered so far, relative to the chip's stored cell.
    static Cells uncoveredAround(const SpecClusterArcheologyGameElement& element, const Cells& zone, VX::Vector2<int> at)
    {
        // An uncovered cell is known by its absence: the element drops it from mClustersZone. With
        // the chip at stored (4, 5), board cell (3, 4) is stored as (3, 5), so if it is gone the
        // result holds {-1, 0}.
        Cells gone;
        for (const auto& cell : zone)
        {
            const VX::Vector2<int> stored{cell.x, cell.y + 1};
            if (std::find(element.mClustersZone.mCells.begin(), element.mClustersZone.mCells.end(), stored) ==
                element.mClustersZone.mCells.end())
                gone.push_back({stored.x - at.x, stored.y - at.y});
        }
        return gone;
    }
    // Colour alpha runs to 255, so a half-faded node reads only near 0.5; checks in mid-fade
    // therefore allow 0.01.
    static float alpha(const AE::ISceneNode* node) { return node->getColor().a() / 255.0f; }
};

// Every case digs the same zone with a new element and destroys the one chip in its middle, so the
// cells missing afterwards are due to that chip's layers, both present and lost, and to the chosen
// behaviour.
TEST_F(ArcheologyClusters, TheChosenBehaviourUncoversItsOwnCellAndBonusChipsTheCellsAroundThem)
{
    struct Case
    {
        const char* what;
        std::string behavior;
        std::vector<std::string> layers, lost;
        Cells uncovered; // relative to the chip
    };
    const Cells ring{{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    Cells cross = ring;
    // Each arm now reaches two cells, which makes eight in all. The chip's own cell is not among
    // them: a bonus alone leaves it covered when another behaviour is chosen.
    cross.insert(cross.end(), {{-2, 0}, {2, 0}, {0, -2}, {0, 2}});
    Cells crossAndOwn = cross;
    crossAndOwn.push_back({0, 0});
    const Case cases[] = {
        {"a plain chip, Cristal chosen", "Cristal", {}, {}, {}},
        {"a chip with a Cristal layer", "Cristal", {"Cristal"}, {}, {{0, 0}}},
        {"a chip that lost its Cristal layer", "Cristal", {}, {"Cristal"}, {{0, 0}}},
        {"a plain chip, nothing chosen", "", {}, {}, {{0, 0}}},
        {"a plain chip, an unknown name chosen", "Nothing", {}, {}, {{0, 0}}},
        {"a bomb, Cristal chosen", "Cristal", {"BonusStage1"}, {}, ring},
        {"a cross, Cristal chosen", "Cristal", {"BonusStage2"}, {}, cross},
        {"a cross with a Cristal layer", "Cristal", {"BonusStage2", "Cristal"}, {}, crossAndOwn},
        {"a chip that lost its bomb", "Cristal", {}, {"BonusStage1"}, ring},
    };
    // Radius 2 is just enough to hold the arms of the cross, and its 25 cells are the divisor of
    // the progress checked below.
    const Cells zone = square(4, 4, 2); // the chip at board (4, 4), stored (4, 5)
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The last case's element has to go first, or it would stay on the field beside the new
        // one.
        elements().clear();
        ASSERT_NO_FATAL_FAILURE(settle()); // the cell the last case emptied fills again
        // A plain chip again: a layered chip of the last case loses only its outer layer.
        Chip* plain = chipAt(4, 5);
        plain->mBehaviors.clear();
        // Lost layers count as much as present ones, so a record left from an earlier case would
        // uncover cells this case does not expect.
        plain->mBehaviors.mDestroyedTypes.clear();
        plain->mBehaviors.add(Behavior::create(0, 1));
        SpecClusterArcheologyGameElement* element = dig(zone, c.behavior);
        switchOn(*element);
        destroy({&chip(4, 5, 2, c.layers, c.lost)});
        Cells gone = uncoveredAround(*element, zone, {4, 5});
        // Uncovered cells come in zone order and expected ones in the order of the table; sorting
        // both by row, then column, compares them as sets.
        auto byPlace = [](const VX::Vector2<int>& a, const VX::Vector2<int>& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        };
        Cells expected = c.uncovered;
        std::sort(gone.begin(), gone.end(), byPlace);
        std::sort(expected.begin(), expected.end(), byPlace);
        EXPECT_EQ(gone, expected);
        // The share of the zone uncovered: a bomb gives 4 / 25 = 0.16, a cross with a Cristal
        // layer 9 / 25 = 0.36, and a plain chip with Cristal chosen 0.
        EXPECT_NEAR(element->getProgress(), static_cast<float>(expected.size()) / 25.0f, 1e-6f);
        EXPECT_EQ(element->mHidingClusters.size(), expected.size()) << "one fading record per cell";
    }
}

TEST_F(ArcheologyClusters, AnUncoveredClusterFadesOverTheDurationAndAZeroDurationHidesItAtOnce)
{
    SpecClusterArcheologyGameElement* element = dig({{1, 1}, {2, 1}}, "");
    switchOn(*element);
    ASSERT_NE(element->mScene, nullptr);
    EXPECT_TRUE(element->mOwnScene);
    // Board cell (1, 1) is stored as (1, 2), and the node is named after the stored cell.
    AE::ISceneNode* node = element->mScene->findByPath("/cluster_1_2");
    ASSERT_NE(node, nullptr);
    destroy({&chip(1, 2, 3)});
    ASSERT_EQ(element->mHidingClusters.size(), 1u);
    element->update(0.5f);
    EXPECT_NEAR(alpha(node), 0.5f, 0.01f);
    // The time now adds up to 1.1 of a 1 second fade: the alpha must stop at 0 and the finished
    // record must go.
    element->update(0.6f);
    EXPECT_FLOAT_EQ(alpha(node), 0.0f);
    EXPECT_TRUE(element->mHidingClusters.empty());
    EXPECT_FLOAT_EQ(alpha(element->mScene->findByPath("/cluster_2_2")), 1.0f) << "its neighbour stays";

    // Each round digs in a column of its own, so the second does not depend on the cell the first
    // one emptied.
    int column = 6;
    for (const char* duration : {"0", ""})
    {
        SCOPED_TRACE(duration);
        SpecClusterArcheologyGameElement* quick = dig({{column, 1}}, "", "clusters_xml", duration);
        switchOn(*quick);
        destroy({&chip(column, 2, 3)});
        // A step of zero length must already end the fade, so the result cannot hang on time
        // passing or on a division by the duration.
        quick->update(0.0f);
        EXPECT_FLOAT_EQ(alpha(quick->mScene->findByPath(("/cluster_" + std::to_string(column) + "_2").c_str())), 0.0f);
        ++column;
        EXPECT_TRUE(quick->mHidingClusters.empty());
    }
}

TEST_F(ArcheologyClusters, ABackSceneClusterSetIsTheModesAndAMissingOneStillCountsTheCells)
{
    AE::ISceneNode* cluster = addNode("cluster_3_4", panel);
    // The reference names the panel, and the element finds cluster_3_4 below it for board cell (3,
    // 3).
    SpecClusterArcheologyGameElement* element = dig({{3, 3}, {4, 3}}, "", "@back/panel");
    switchOn(*element);
    EXPECT_EQ(element->mScene, panel);
    EXPECT_FALSE(element->mOwnScene);
    destroy({&chip(3, 4, 1)});
    element->update(2.0f);
    EXPECT_FLOAT_EQ(alpha(cluster), 0.0f);
    // The element was just updated by 2 seconds; had it passed that on to the borrowed scene, the
    // panel's time would have moved.
    EXPECT_FLOAT_EQ(panel->getMaxCurrentTime(), 0.0f) << "the mode updates its own scene";

    // Without a scene there is nothing to fade, but the goal must still be reachable: one of two
    // cells uncovered gives 0.5, and the missing node is only warned about.
    SpecClusterArcheologyGameElement* blind = dig({{7, 7}, {8, 7}}, "", "missing_xml");
    EXPECT_TRUE(log.contains("SpecClusterArcheologyGameElement \"missing_xml\" names no scene", "WARNING:"));
    switchOn(*blind);
    destroy({&chip(7, 8, 1)});
    EXPECT_FLOAT_EQ(blind->getProgress(), 0.5f);
    EXPECT_TRUE(log.contains("\"ClustersNode\" has no node for the cluster at", "WARNING:"));
    EXPECT_FLOAT_EQ(dig({}, "")->getProgress(), 1.0f) << "no cells, no goal";
}

TEST_F(ArcheologyClusters, ASavedDigHidesItsUncoveredClustersAgainAndHearsChips)
{
    const Cells cells = square(4, 4, 1);
    SpecClusterArcheologyGameElement* element = dig(cells, "");
    switchOn(*element);
    // Stored (3, 4) is board cell (3, 3), a corner of the zone; the next chip, stored (5, 5), is
    // board cell (5, 4).
    destroy({&chip(3, 4, 1)});
    element->update(2.0f); // faded out
    destroy({&chip(5, 5, 1)});
    element->update(0.25f); // fading
    const std::string saved = saveElements();
    // The callback builds the level's elements anew, the goal before the dig as usual, and the
    // saved state is laid over them. Both pointers are set again because the old elements are
    // replaced.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = dig(cells, "");
    }));
    EXPECT_TRUE(element->mActive);
    EXPECT_NEAR(element->getProgress(), 2.0f / 9.0f, 1e-6f);
    ASSERT_EQ(element->mHidingClusters.size(), 1u);
    EXPECT_FLOAT_EQ(element->mHidingClusters[0].mTime, 0.25f);
    EXPECT_FLOAT_EQ(alpha(element->mScene->findByPath("/cluster_3_4")), 0.0f) << "uncovered before the save";
    AE::ISceneNode* fading = element->mScene->findByPath("/cluster_5_5");
    EXPECT_NEAR(alpha(fading), 0.75f, 0.01f) << "still fading: it fades on from where it stood";
    EXPECT_FLOAT_EQ(alpha(element->mScene->findByPath("/cluster_4_5")), 1.0f);
    // Saving again must give the same text, so loading neither lost nor changed anything. It has
    // to come before the next update, which moves the fade time.
    EXPECT_EQ(saveElements(), saved);
    // The saved 0.25 plus 0.5 makes 0.75 of the fade, hence alpha 0.25; the next step passes 1 and
    // ends it.
    element->update(0.5f);
    EXPECT_NEAR(alpha(fading), 0.25f, 0.01f);
    element->update(0.5f);
    EXPECT_FLOAT_EQ(alpha(fading), 0.0f);
    EXPECT_TRUE(element->mHidingClusters.empty());
    destroy({&chip(4, 5, 1)});
    EXPECT_NEAR(element->getProgress(), 3.0f / 9.0f, 1e-6f) << "it still hears its chips";

    // A save from before the records kept their cells: the fade under way ends at once, and the
    // record without a node only runs out.
    ASSERT_NO_FATAL_FAILURE(reloadElements(withoutMember(saved, "mClusterCell"), [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        element = dig(cells, "");
    }));
    EXPECT_FLOAT_EQ(alpha(element->mScene->findByPath("/cluster_5_5")), 0.0f);
    // Progress rests on the cells left in the zone, not on the fading records, so the removed
    // member does not change it.
    EXPECT_NEAR(element->getProgress(), 2.0f / 9.0f, 1e-6f);
    // The record still holds its 0.25 seconds, and one more second takes it past the duration.
    element->update(1.0f);
    EXPECT_TRUE(element->mHidingClusters.empty());
}

} // namespace
