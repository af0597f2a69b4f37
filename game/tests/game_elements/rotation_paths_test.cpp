// The rotation paths in the harness: places on a line 100 units apart, items as plain nodes, paths
// written per test in the configuration. Shifts and slides, the groups that move, completion, the
// configuration's gaps, a back scene's node, and the life across a save.
#include "game/game_elements/arcade/rotation_game_element.h"
#include "render/animation.h"

#include "puzzle_harness.h"

namespace {

using element_test::HeldGoal;

std::string params(float x)
{
    return R"(<Parameters X=")" + std::to_string(x) +
           R"(" Y="500" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>)";
}

// Items "i0".."i<n-1>" standing at x = 100 (k + 1).
std::string itemsScene(int count)
{
    std::string scene = R"(<Scene><Object type="Node" name="rings">)" + params(0.0f) + "<Childs>";
    for (int k = 0; k < count; ++k)
        scene += R"(<Object type="Node" name="i)" + std::to_string(k) + "\">" + params(100.0f * float(k + 1)) + "</Object>";
    return scene + "</Childs></Object></Scene>";
}

// Places "i<k>" with id k and the group given; paths as {group, ids}.
std::string config(const std::vector<int>& groups, const std::vector<std::pair<int, std::vector<int>>>& paths)
{
    std::string text = "<Points>";
    for (std::size_t k = 0; k < groups.size(); ++k)
        text += "<node name=\"i" + std::to_string(k) + "\" id=\"" + std::to_string(k) + "\" group=\"" +
                std::to_string(groups[k]) + "\"/>";
    text += "</Points><Pathes>";
    for (const auto& [group, ids] : paths)
    {
        text += "<Path group=\"" + std::to_string(group) + "\">";
        for (const int id : ids)
            text += "<point id=\"" + std::to_string(id) + "\"/>";
        text += "</Path>";
    }
    return text + "</Pathes>";
}

class RotationPaths : public element_test::PuzzleHarness
{
protected:
    RotationGameElement* make(const std::vector<int>& groups, const std::vector<std::pair<int, std::vector<int>>>& paths,
                              const std::string& scene = "test_rings_xml")
    {
        data.add("test_rings_xml", itemsScene(static_cast<int>(groups.size())));
        data.add("rotation_game_config_xml", config(groups, paths));
        RotationGameElement* rotation =
            build<RotationGameElement>("RotationGameElement", parameter("sceneName", scene));
        switchOn(*rotation);
        return rotation;
    }
    // A move whose chip of the move, of the colour, is destroyed.
    void moveOf(std::uint8_t group) { moveAt({0, 1}, group); }
    // The group of the item on each place, in place order.
    static std::vector<int> groupsOnPlaces(const RotationGameElement& rotation)
    {
        std::vector<int> groups;
        for (const auto& place : rotation.mPoints)
            groups.push_back(place->item->group);
        return groups;
    }
    static void slide(RotationGameElement& rotation)
    {
        for (int i = 0; i < 40; ++i)
            rotation.update(1.0f / 60.0f);
    }
};

// One move of a path's colour moves each item one place along it, the last to the first, sliding
// there in 0.5 s; an item on a shared place changes path.
TEST_F(RotationPaths, AMoveOfThePathsColourShiftsItsItemsOnePlace)
{
    RotationGameElement* rotation = make({1, 2, 3, 4}, {{5, {0, 1, 2}}, {6, {2, 3}}});
    AE::ISceneNode* first = rotation->mPoints[0]->item->piece.node;
    moveOf(5);
    EXPECT_EQ(groupsOnPlaces(*rotation), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_TRUE(rotation->mPoints[1]->item->piece.sliding());
    rotation->update(0.25f);
    EXPECT_NEAR(first->getStoredWorldPosition().x, 150.0f, 0.5f);
    slide(*rotation);
    EXPECT_FLOAT_EQ(first->getStoredWorldPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(rotation->mPoints[0]->item->piece.node->getStoredWorldPosition().x, 100.0f);
    moveOf(6);
    slide(*rotation);
    EXPECT_EQ(groupsOnPlaces(*rotation), (std::vector<int>{3, 1, 4, 2})) << "the item of the shared place went on";
}

// Paths of one colour all move; a path whose first item still slides waits, another does not;
// chip B's colour moves when chip A stayed; a path of one place slides its item where it is.
TEST_F(RotationPaths, TheMovesColourDecidesAndASlidingPathWaits)
{
    RotationGameElement* rotation = make({1, 2, 3, 4, 5}, {{5, {0, 1}}, {5, {2, 3}}, {6, {4}}});
    moveOf(5);
    EXPECT_EQ(groupsOnPlaces(*rotation), (std::vector<int>{2, 1, 4, 3, 5}));
    rotation->update(0.1f);
    rotation->mPoints[2]->item->piece.animation->mPlaying = false; // the second path came to rest
    moveOf(5);
    EXPECT_EQ(groupsOnPlaces(*rotation), (std::vector<int>{2, 1, 3, 4, 5})) << "only the path at rest moved";
    slide(*rotation);

    Chip& stays = chip(3, 1, 1);
    Chip& goes = chip(3, 2, 6);
    swapped(&stays, &goes);
    destroy({&goes});
    EXPECT_TRUE(rotation->mPoints[4]->item->piece.sliding()) << "chip B's colour moved the path of one place";
    slide(*rotation);
    EXPECT_FLOAT_EQ(rotation->mPoints[4]->item->piece.node->getStoredWorldPosition().x, 500.0f);
    const std::vector<int> before = groupsOnPlaces(*rotation);
    destroy({&chip(5, 1, 5)});
    EXPECT_EQ(groupsOnPlaces(*rotation), before) << "a chain reaction of the same move";
}

TEST_F(RotationPaths, EveryPathHoldingItsColourOrPearlsIsDone)
{
    struct Case
    {
        std::vector<int> groups;
        std::vector<std::pair<int, std::vector<int>>> paths;
        float progress;
    };
    const Case cases[] = {
        {{1, 1, -1, 2}, {{1, {0, 1, 2}}, {2, {2, 3}}}, 1.0f},
        {{1, 2, -1, 2}, {{1, {0, 1, 2}}, {2, {2, 3}}}, 0.0f},
        {{1, 2, 2}, {{1, {0}}}, 1.0f}, // places on no path count for nothing
        {{1, 2}, {}, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.groups.size() << " items, " << c.paths.size() << " paths");
        RotationGameElement* rotation = make(c.groups, c.paths);
        EXPECT_FLOAT_EQ(rotation->getProgress(), c.progress);
        elements().clear();
    }
}

// Unknown ids are skipped, a fourth path is ignored, a missing node leaves an item that moves in
// the data only, a missing file gives no places.
TEST_F(RotationPaths, TheConfigurationsGapsAreSkipped)
{
    RotationGameElement* rotation =
        make({1, 2, 3}, {{1, {0, 9, 1}}, {2, {1}}, {3, {2}}, {4, {0, 1, 2}}});
    ASSERT_NE(rotation->mPaths[0], nullptr);
    EXPECT_EQ(rotation->mPaths[0]->places.size(), 2u);
    moveOf(4);
    EXPECT_EQ(groupsOnPlaces(*rotation), (std::vector<int>{1, 2, 3})) << "no fourth path";
    elements().clear();

    data.add("test_rings_xml", itemsScene(1));
    data.add("rotation_game_config_xml", config({1, 2}, {{1, {0, 1}}}));
    rotation = build<RotationGameElement>("RotationGameElement", parameter("sceneName", "test_rings_xml"));
    switchOn(*rotation);
    EXPECT_EQ(rotation->mPoints[1]->item->piece.node, nullptr);
    EXPECT_FLOAT_EQ(rotation->mPoints[1]->position.x, 0.0f);
    moveOf(1);
    slide(*rotation);
    EXPECT_EQ(groupsOnPlaces(*rotation), (std::vector<int>{2, 1}));
    EXPECT_FLOAT_EQ(rotation->mPoints[1]->item->piece.node->getStoredWorldPosition().x, 0.0f);
    elements().clear();

    data.remove("rotation_game_config_xml");
    rotation = build<RotationGameElement>("RotationGameElement", parameter("sceneName", "test_rings_xml"));
    EXPECT_TRUE(log.contains("file \"rotation_game_config_xml\" cannot be read", "WARNING:"));
    EXPECT_TRUE(rotation->mPoints.empty());
    EXPECT_FLOAT_EQ(rotation->getProgress(), 1.0f);
}

// A node of the back scene is borrowed: the mode keeps it when the element goes.
TEST_F(RotationPaths, ABackScenesNodeIsBorrowed)
{
    AE::ISceneNode* rings = addNode("rings", backScene.get());
    AE::ISceneNode* item = addNode("i0", rings);
    RotationGameElement* rotation = make({1}, {{1, {0}}}, "@back/rings");
    EXPECT_EQ(rotation->mScene, rings);
    EXPECT_FALSE(rotation->mSceneOwned);
    EXPECT_EQ(rotation->mPoints[0]->item->piece.node, item);
    elements().clear();
    EXPECT_EQ(backScene->findChild("rings"), rings);
}

TEST_F(RotationPaths, AfterALoadThePathsStillMove)
{
    RotationGameElement* rotation = make({1, 2, 3}, {{5, {0, 1, 2}}});
    moveOf(5);
    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        rotation = build<RotationGameElement>("RotationGameElement", parameter("sceneName", "test_rings_xml"));
    }));
    EXPECT_TRUE(rotation->mActive);
    EXPECT_EQ(groupsOnPlaces(*rotation), (std::vector<int>{3, 1, 2})) << "the items stay where the path moved them";
    EXPECT_TRUE(rotation->mPoints[0]->item->piece.sliding()) << "and finish their slide";
    rotation->update(0.6f);
    moveOf(5);
    EXPECT_EQ(groupsOnPlaces(*rotation), (std::vector<int>{2, 3, 1}));
}

} // namespace
