// The rotor on the harness field: the chip of the move decides between comets to the cluster of
// its quadrant, a quarter turn and nothing; a group of three comets counts one chip; a full
// cluster bursts; turns pause the moves for 1.3 s and four of them bring every cluster home; the
// progress; a colour id of 0 and a zero goal; a save in the middle that keeps quadrants and
// counts and still hears, and one mid-turn and mid-burst that comes back as it stood.
#include "game/game_elements/field_objects/rotor_game_element.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "animationeditor/marker.h"

#include "element_harness.h"
#include "loose_chips.h"
#include "older_save.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using element_test::LooseChips;

// A node animated over 30 frames (to `angleTo` degrees), or without frames for a null angle.
std::string node(const std::string& name, const std::string& children = "", const std::string& markers = "",
                 const char* angleTo = "0")
{
    return "<Object type=\"Node\" name=\"" + name +
           R"("><Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>)" +
           (angleTo ? R"(<frames loop="0"><frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="30"><Attributes X="0" Y="0" Z="0" angle=")" +
                          std::string(angleTo) + R"(" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame></frames>)"
                    : std::string()) +
           (children.empty() ? "" : "<Childs>" + children + "</Childs>") +
           (markers.empty() ? "" : "<markers>" + markers + "</markers>") + "</Object>";
}
std::string marker(const std::string& name, const std::string& item)
{
    return "<marker><name>" + name + "</name><playList><item name=\"" + item + "\" from=\"0\" to=\"30\"/></playList></marker>";
}
// A rotor: rotation_node (turns 90 degrees) / wheel (no frames: it keeps the turns made) /
// cluster_i / empty / progress, a burst per cluster, a glow per slot for the appear markers.
std::string rotorScene()
{
    std::string clusters, appear, glows;
    for (int i = 1; i <= 4; ++i)
    {
        clusters += node("cluster_" + std::to_string(i),
                         node("empty", node("progress", node("fill"), marker("progress", "fill"))) + node("burst"),
                         marker("destroy", "burst"));
        glows += node("glow_" + std::to_string(i - 1));
        for (int slot = 0; slot < 4; ++slot)
            appear += marker("item" + std::to_string(i) + "_appear_from_slot_" + std::to_string(slot), "glow_" + std::to_string(slot));
    }
    return "<Scene>" +
           node("rotor", node("rotation_node", node("wheel", clusters, "", nullptr), marker("rotate", "rotation_node"), "90") + glows, appear) +
           "</Scene>";
}

class Rotor : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("rotor_xml", rotorScene());
    }
    static std::string keys(const std::vector<int>& groups, const std::vector<int>& targets)
    {
        std::string body = parameter("Scene", "rotor_xml");
        for (int i = 1; i <= 4; ++i)
            body += parameter("Cluster" + std::to_string(i) + "Group", std::to_string(groups[static_cast<std::size_t>(i - 1)])) +
                    parameter("Chips" + std::to_string(i) + "Cluster", std::to_string(targets[static_cast<std::size_t>(i - 1)]));
        return body;
    }
    RotorGameElement* rotor(const std::vector<int>& groups = {1, 2, 3, 4}, const std::vector<int>& targets = {2, 2, 2, 2})
    {
        auto* element = build<RotorGameElement>("RotorGameElement", keys(groups, targets));
        switchOn(*element);
        return element;
    }
    // A move whose first chip lies at the cell's centre in colour `group` and is destroyed.
    void moveAt(int column, int row, std::uint8_t group)
    {
        Chip* moved = loose.at(static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f, group);
        swapped(moved, loose.at(0.5f, 0.5f, group));
        LooseChips::destroyed(elements(), {moved});
    }
    static std::vector<std::uint32_t> quadrants(const RotorGameElement& element)
    {
        std::vector<std::uint32_t> ids;
        for (const auto& cluster : element.mClusters)
            ids.push_back(cluster.mTriggerClusterId);
        return ids;
    }
    // Frames until every comet has come home (at most ten seconds).
    static void landAll(RotorGameElement& element)
    {
        for (int i = 0; i < 600 && !element.mComets->flying().empty(); ++i)
            element.update(1.0f / 60.0f);
    }

    LooseChips loose;
};

TEST_F(Rotor, TheChipOfTheMoveSendsCometsTurnsTheWheelOrChangesNothing)
{
    struct Case
    {
        const char* what;
        int column, row;
        std::uint8_t colour;
        bool firstFull;       // cluster 1 (quadrant 0) already full
        int launchedTo;       // the cluster comets fly to, or -1
        bool turned;
    };
    const Case cases[] = {
        {"(2, 2) is quadrant 0, cluster 1 of colour 1", 2, 2, 1, false, 0, false},
        {"(6, 2) is quadrant 1", 6, 2, 2, false, 1, false},
        {"(6, 8) is quadrant 2", 6, 8, 3, false, 2, false},
        {"(2, 8) is quadrant 3", 2, 8, 4, false, 3, false},
        {"another colour turns the wheel", 2, 2, 2, false, -1, true},
        {"column 4 belongs to no quadrant", 4, 7, 1, false, -1, false},
        {"row 5 belongs to no quadrant", 1, 5, 1, false, -1, false},
        {"a full cluster's quadrant changes nothing, colour matching", 2, 2, 1, true, -1, false},
        {"a full cluster's quadrant changes nothing, colour not matching", 2, 2, 3, true, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        RotorGameElement* element = rotor();
        if (c.firstFull)
            element->mClusters[0].mCurrentCollectedChipsCount = 2;
        moveAt(c.column, c.row, c.colour);
        EXPECT_EQ(element->mComets->flying().size(), c.launchedTo >= 0 ? 3u : 0u);
        landAll(*element);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(element->mClusters[static_cast<std::size_t>(k)].mCurrentCollectedChipsCount,
                      (k == c.launchedTo ? 1u : 0u) + (k == 0 && c.firstFull ? 2u : 0u))
                << "cluster " << k + 1;
        EXPECT_EQ(quadrants(*element), (c.turned ? std::vector<std::uint32_t>{1, 2, 3, 0} : std::vector<std::uint32_t>{0, 1, 2, 3}));
        EXPECT_EQ(element->mTimeSinceRotation < RotorGameElement::kTurnPause, c.turned);
    }
}

TEST_F(Rotor, TheChipOfTheMoveIsTheFirstWhenReportedElseTheSecond)
{
    RotorGameElement* element = rotor();
    // The first chip stays (colour 2 at (6, 2) would fly to cluster 2); the second is matched at (2, 2).
    Chip* first = loose.at(6.5f, 2.5f, 2);
    Chip* second = loose.at(2.5f, 2.5f, 1);
    swapped(first, second);
    LooseChips::destroyed(elements(), {second});
    landAll(*element);
    EXPECT_EQ(element->mClusters[0].mCurrentCollectedChipsCount, 1u);
    EXPECT_EQ(element->mClusters[1].mCurrentCollectedChipsCount, 0u);
    // Two reports of one move (a cascade) count once.
    LooseChips::destroyed(elements(), {loose.at(2.5f, 3.5f, 1)});
    landAll(*element);
    EXPECT_EQ(element->mClusters[0].mCurrentCollectedChipsCount, 1u);
}

TEST_F(Rotor, AFullClusterBurstsOnceAndShowsItsQuadrantsItem)
{
    RotorGameElement* element = rotor();
    element->rotate(); // cluster 1 now sits in quadrant 1
    element->update(RotorGameElement::kTurnPause);
    RotorGameElement::RotorCluster& first = element->mClusters[0];
    moveAt(6, 2, 1);
    landAll(*element);
    ASSERT_EQ(first.mCurrentCollectedChipsCount, 1u);
    ASSERT_NE(first.destroyMarker, nullptr);
    EXPECT_NE(first.destroyMarker->getState(), AE::Marker::kPlaying) << "one of two";
    moveAt(6, 2, 1);
    for (int i = 0; i < 600 && first.mCurrentCollectedChipsCount < 2; ++i)
        element->update(1.0f / 60.0f);
    EXPECT_EQ(first.mCurrentCollectedChipsCount, 2u);
    EXPECT_EQ(first.destroyMarker->getState(), AE::Marker::kPlaying);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(first.appearMarkers[static_cast<std::size_t>(slot)]->getState() == AE::Marker::kPlaying, slot == 1) << slot;
    EXPECT_NEAR(element->getProgress(), 0.02f + 0.25f, 1e-5f);
}

TEST_F(Rotor, TurnsPauseTheMovesAndFourBringEveryClusterHome)
{
    RotorGameElement* element = rotor();
    moveAt(2, 2, 3); // turns
    ASSERT_EQ(quadrants(*element), (std::vector<std::uint32_t>{1, 2, 3, 0}));
    // Within 1.3 s: cluster 4 now in quadrant 0 would turn again for colour 1; the move waits.
    element->update(1.0f);
    moveAt(2, 2, 1);
    EXPECT_EQ(quadrants(*element), (std::vector<std::uint32_t>{1, 2, 3, 0}));
    element->update(0.4f);
    LooseChips::destroyed(elements(), {loose.at(7.5f, 7.5f, 1)}); // the next report of the same move
    EXPECT_EQ(quadrants(*element), (std::vector<std::uint32_t>{2, 3, 0, 1})) << "taken into account now";

    for (int turn = 0; turn < 2; ++turn)
    {
        element->update(RotorGameElement::kTurnPause);
        element->rotate();
    }
    EXPECT_EQ(quadrants(*element), (std::vector<std::uint32_t>{0, 1, 2, 3})) << "four turns";

    // The wheel's node angles add up to the turns made.
    element->update(2.0f);
    EXPECT_NEAR(std::fmod(element->mContentNode->getRotation() + element->mRotationNode->getRotation(), 360.0f), 0.0f, 0.01f);
}

TEST_F(Rotor, ProgressIsTheMeanFillPlusAMarginAndNeverNaN)
{
    struct Case
    {
        const char* what;
        std::vector<int> targets;
        std::vector<std::uint32_t> collected;
        float progress;
    };
    const Case cases[] = {
        {"10, 5, 0, 0 of 10 each", {10, 10, 10, 10}, {10, 5, 0, 0}, 0.395f},
        {"all full", {3, 3, 3, 3}, {3, 3, 3, 3}, 1.02f},
        {"a cluster that needs nothing is full", {0, 4, 4, 4}, {0, 0, 0, 0}, 0.27f},
        {"no goal at all", {0, 0, 0, 0}, {0, 0, 0, 0}, 1.02f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        elements().clear();
        RotorGameElement* element = rotor({1, 2, 3, 4}, c.targets);
        for (std::size_t k = 0; k < 4; ++k)
            element->mClusters[k].mCurrentCollectedChipsCount = c.collected[k];
        EXPECT_NEAR(element->getProgress(), c.progress, 1e-5f);
        element->update(0.1f);
        for (const auto& cluster : element->mClusters)
            EXPECT_FALSE(std::isnan(cluster.mProgress->mTargetValue));
    }
}

TEST_F(Rotor, AColourIdBelowOneIsLoggedAndCollectsNothing)
{
    VX::test::ScopedLogCapture log;
    RotorGameElement* element = rotor({0, 2, 3, 4});
    EXPECT_TRUE(log.contains("\"Cluster1Group\" = 0 is no chip colour", "WARNING"));
    moveAt(2, 2, 1);
    EXPECT_TRUE(element->mComets->flying().empty());
    EXPECT_EQ(quadrants(*element), (std::vector<std::uint32_t>{1, 2, 3, 0})) << "a chip of no cluster's colour turns";
}

TEST_F(Rotor, ASaveInTheMiddleKeepsQuadrantsAndCountsAndStillHears)
{
    elements().clear(); // the level's elements are the rotor alone, as the reload builds them
    RotorGameElement* element = rotor();
    moveAt(2, 2, 4); // turn: cluster 4 to quadrant 0
    element->update(RotorGameElement::kTurnPause);
    moveAt(2, 2, 4); // cluster 4 collects
    landAll(*element);
    ASSERT_EQ(element->mClusters[3].mCurrentCollectedChipsCount, 1u);
    const std::string saved = saveElements();
    ASSERT_NE(saved.find("mPlayerActionsCount"), std::string::npos);

    // The loaded field counts its moves from 0 again.
    field->mFieldController->mMoveCounter = 0;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] { element = build<RotorGameElement>("RotorGameElement", keys({1, 2, 3, 4}, {2, 2, 2, 2})); }));
    ASSERT_TRUE(element->mActive);
    EXPECT_EQ(quadrants(*element), (std::vector<std::uint32_t>{1, 2, 3, 0}));
    EXPECT_EQ(element->mClusters[3].mCurrentCollectedChipsCount, 1u);
    EXPECT_NEAR(element->getProgress(), 0.02f + 0.25f * 0.5f, 1e-5f);
    EXPECT_NEAR(element->mContentNode->getRotation() + element->mRotationNode->getRotation(), 90.0f, 0.01f)
        << "the wheel shows the saved turn";
    ASSERT_TRUE(element->mTrigger->mActive);

    // The first move after the load counts (move count 1 against the field's 0).
    moveAt(2, 2, 4);
    for (int i = 0; i < 600 && element->mClusters[3].mCurrentCollectedChipsCount < 2; ++i)
        element->update(1.0f / 60.0f);
    EXPECT_EQ(element->mClusters[3].mCurrentCollectedChipsCount, 2u) << "the loaded rotor hears";
}

// What the rotor's scene shows: every node's angle and the time its timeline stands at.
void sceneShown(const AE::ISceneNode& node, std::vector<float>& out)
{
    out.push_back(node.getRotation());
    out.push_back(node.getAnimation().mTime);
    for (const AE::ISceneNode* child : node.getChildren())
        sceneShown(*child, out);
}
std::vector<float> sceneShown(const RotorGameElement& element)
{
    std::vector<float> shown;
    sceneShown(*element.mScene, shown);
    return shown;
}
void expectShownAlike(const std::vector<float>& kept, const std::vector<float>& loaded, const std::string& when)
{
    ASSERT_EQ(kept.size(), loaded.size()) << when;
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_NEAR(loaded[i], kept[i], 1e-3f) << when << ", value " << i;
}

// Saved mid-turn while a full cluster bursts and its item glows: the loaded wheel stands at the
// same angle, the burst, the glow and the turn play on from where they stood, and the turn's pause
// still holds a move back. A save from before these were kept shows the wheel at rest on its
// quadrants and takes the move.
TEST_F(Rotor, ASaveMidTurnAndMidBurstComesBackAsItStood)
{
    elements().clear();
    RotorGameElement* element = rotor({1, 2, 3, 4}, {1, 2, 2, 2});
    moveAt(2, 2, 1); // cluster 1 fills
    for (int i = 0; i < 600 && element->mClusters[0].mCurrentCollectedChipsCount < 1; ++i)
        element->update(1.0f / 60.0f);
    ASSERT_EQ(element->mClusters[0].destroyMarker->getState(), AE::Marker::kPlaying);
    element->update(0.2f);
    moveAt(6, 2, 3); // a colour cluster 2 does not take: a turn
    ASSERT_EQ(quadrants(*element), (std::vector<std::uint32_t>{1, 2, 3, 0}));
    element->update(0.3f);
    ASSERT_GT(element->mRotationNode->getRotation(), 1.0f);
    ASSERT_LT(element->mRotationNode->getRotation(), 89.0f) << "saved part way through the turn";
    const std::string saved = saveElements();
    std::vector<std::vector<float>> kept;
    for (int i = 0; i < 20; ++i) {
        kept.push_back(sceneShown(*element));
        element->update(1.0f / 60.0f);
    }

    field->mFieldController->mMoveCounter = 0;
    ASSERT_NO_FATAL_FAILURE(
        reloadElements(saved, [&] { element = build<RotorGameElement>("RotorGameElement", keys({1, 2, 3, 4}, {1, 2, 2, 2})); }));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        expectShownAlike(kept[i], sceneShown(*element), std::to_string(i) + " frames after the load");
        element->update(1.0f / 60.0f);
    }
    moveAt(6, 7, 2); // cluster 2, now in quadrant 2, would take it but for the pause
    EXPECT_TRUE(element->mComets->flying().empty()) << "the turn's pause holds the move";

    std::string older = saved;
    for (const char* member : {"mScenePlay", "mTimeSinceRotation"})
        older = withoutMember(older, member);
    field->mFieldController->mMoveCounter = 0;
    ASSERT_NO_FATAL_FAILURE(
        reloadElements(older, [&] { element = build<RotorGameElement>("RotorGameElement", keys({1, 2, 3, 4}, {1, 2, 2, 2})); }));
    EXPECT_NEAR(element->mContentNode->getRotation(), 90.0f, 0.01f) << "at rest on the saved quadrants";
    EXPECT_NEAR(element->mRotationNode->getRotation(), 0.0f, 0.01f);
    moveAt(6, 7, 2);
    EXPECT_FALSE(element->mComets->flying().empty()) << "no pause held over from an older save";
}

} // namespace
