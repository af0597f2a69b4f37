// The colour zone puzzle on the harness field: the chip of a move colours every zone over its cell,
// right colours play their effect, a zone of group 0 stays, the picture fades in late, a missing
// file leaves no goal, and after a load the zones still hear the moves.
#include "game/game_elements/arcade/color_puzzle_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core_capture.h"
#include "puzzle_harness.h"

#include <cmath>

namespace {

// Neutral attributes for every node, with no offset or rotation and unit scale, so that what
// changes in the scene comes from the frames or the fade.
std::string params()
{
    return R"(<Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>)";
}

// A zone node whose first child runs frames 0..30 and whose marker plays it.
std::string zoneNode(const std::string& name)
{
    // The playlist refers to the child by name, so the "_colour" suffix has to be the same in both
    // places. The child must also stay first, because shownFrame reads the first child.
    return R"(<Object type="Node" name=")" + name + "\">" + params() + R"(<Childs><Object type="Node" name=")" + name +
           R"(_colour">)" + params() + R"(<frames loop="0">
      <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="30"><Attributes X="30" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    </frames></Object></Childs><markers><marker><name>inclusion_effect</name><playList><item name=")" +
           name + R"(_colour" from="0" to="30"/></playList></marker></markers></Object>)";
}

// The node names here must match the `node` attributes in kConfig, which tie each zone to its part
// of the picture.
const std::string kScene = R"(<Scene><Object type="Node" name="picture">)" + params() + "<Childs>" + zoneNode("a") +
                           zoneNode("b") + zoneNode("fixed") + "</Childs></Object></Scene>";

// a: cells (0..2, 1..3) 1 -> 3; b: cells (2..4, 3..5) 2 -> 3, overlapping a in (2, 3); fixed: group 0.
const char* const kConfig = R"(<Zones scene="test_zones_xml">
  <zone node="a" group="1" cgroup="3"><rect x="0" y="1" x1="2" y1="3"/></zone>
  <zone node="b" group="2" cgroup="3"><rect x="2" y="3" x1="4" y1="5"/></zone>
  <zone node="fixed" group="0" cgroup="0"><rect x="0" y="1" x1="8" y1="9"/></zone>
</Zones>)";

class ColourZones : public element_test::PuzzleHarness
{
protected:
    void SetUp() override
    {
        PuzzleHarness::SetUp();
        data.add("test_zones_xml", kScene);
        data.add("test_zones_config_xml", kConfig);
    }
    // The config names its scene in turn, so both data entries have to be registered before this
    // is called with the default.
    ColorPuzzleGameElement* make(const std::string& config = "test_zones_config_xml")
    {
        auto* puzzle = build<ColorPuzzleGameElement>("ColorPuzzleGameElement", parameter("configName", config));
        switchOn(*puzzle);
        return puzzle;
    }
    static int shownFrame(const ColorPuzzleGameElement::Zone& zone)
    {
        const auto& animation = zone.node->getChildren().front()->getAnimation();
        // Rounded rather than cut off, since the division may give slightly less than a whole
        // frame, such as 19.9999 for 20.
        return static_cast<int>(std::lround(animation.mTime / animation.mFrameTime));
    }
};

TEST_F(ColourZones, TheChipOfAMoveColoursEveryZoneOverItsCell)
{
    ColorPuzzleGameElement* puzzle = make();
    ASSERT_EQ(puzzle->mZones.size(), 3u);
    // A reference to the puzzle's own zones, in the order of the config: a, b, fixed. It shows the
    // state after each move without being fetched again.
    auto& zones = puzzle->mZones;
    AE::Marker* effectA = zones[0].node->findMarker("inclusion_effect");
    ASSERT_NE(effectA, nullptr);

    struct Move
    {
        VX::Vector2<int> cell;
        std::uint8_t group;
        int a, b;      // groups after the move
        float progress;
        bool effectA;  // a's effect left playing
    };
    // Rectangle edges are inclusive, so (2, 3) lies in both a and b. Progress is all or nothing:
    // one right zone of two gives 0, and the goal is lost again when a right zone is recoloured.
    // Zones of group 0 do not count towards it.
    const Move moves[] = {
        {{1, 2}, 3, 3, 2, 0.0f, true},   // a right
        {{2, 3}, 3, 3, 3, 1.0f, true},   // the overlap: both right, the goal reached
        {{0, 1}, 5, 5, 3, 0.0f, false},  // a falls back, its effect rewound
        {{7, 8}, 4, 5, 3, 0.0f, false},  // outside both
        {{2, 3}, 3, 3, 3, 1.0f, true},
    };
    for (const Move& m : moves)
    {
        SCOPED_TRACE(std::to_string(m.cell.x) + "," + std::to_string(m.cell.y));
        // Stopped before the move, so that a playing effect can only have been started by this
        // move and not by an earlier one.
        effectA->stop(true);
        moveAt(m.cell, m.group);
        // No time passes, so the frame compared below is the one the move set, before a playing
        // effect carries it on.
        puzzle->update(0.0f);
        EXPECT_EQ(zones[0].group, m.a);
        EXPECT_EQ(zones[1].group, m.b);
        EXPECT_EQ(zones[2].group, 0) << "a zone of group 0 never changes";
        EXPECT_FLOAT_EQ(puzzle->getProgress(), m.progress);
        EXPECT_EQ(effectA->getState() == AE::Marker::kPlaying, m.effectA);
        EXPECT_EQ(shownFrame(zones[0]), ColorPuzzleGameElement::frameOfGroup(m.a));
    }
    EXPECT_EQ(shownFrame(zones[0]), 20) << "group 3";

    // A cascade of the same move changes nothing.
    if (!chipAt(1, 2))
        field->createChipInCell({1.5f, 2.5f}, "Simple_1");
    // Group 5 differs from the 3 that zone a holds, so a zone coloured by mere destruction would
    // show up as 5.
    chip(1, 2, 5);
    destroy({chipAt(1, 2)});
    EXPECT_EQ(zones[0].group, 3);

    struct Frame
    {
        int group, frame;
    };
    // The frames do not rise with the group, so the table is checked entry by entry. Groups 0 and
    // 7 both give frame 0.
    for (const Frame f : {Frame{0, 0}, Frame{1, 15}, Frame{2, 25}, Frame{3, 20}, Frame{4, 30}, Frame{5, 10},
                          Frame{6, 5}, Frame{7, 0}})
        EXPECT_EQ(ColorPuzzleGameElement::frameOfGroup(f.group), f.frame) << f.group;
}

TEST_F(ColourZones, ThePictureIsHiddenForAMomentThenFadesIn)
{
    ColorPuzzleGameElement* puzzle = make();
    struct Step
    {
        float dt;
        int alpha;
    };
    // The times add up to 0.8, 0.9, 1.8, 2.7 and 3.7 s. The picture is still hidden at 0.9 s, half
    // visible at 1.8 s and full at 2.7 s; the last step shows that it stays full.
    for (const Step s : {Step{0.8f, 0}, Step{0.1f, 0}, Step{0.9f, 127}, Step{0.9f, 255}, Step{1.0f, 255}})
    {
        puzzle->update(s.dt);
        EXPECT_NEAR(puzzle->mScene->getColor().a(), s.alpha, 2) << puzzle->mFade.time;
    }
}

TEST_F(ColourZones, WithoutItsFileThePuzzleHasNoZonesAndNoGoal)
{
    // The capture has to exist before the puzzle is built, because the warning is written while
    // the config is read.
    VX::test::ScopedLogCapture log;
    ColorPuzzleGameElement* puzzle = make("missing_config_xml");
    EXPECT_TRUE(log.contains("file \"missing_config_xml\" cannot be read", "WARNING:"));
    EXPECT_TRUE(puzzle->mZones.empty());
    // Without zones the progress is complete, so a missing file does not block the level.
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 1.0f);
    // There is nothing to colour; the move only has to pass without a failure.
    moveAt({1, 2}, 3);
}

TEST_F(ColourZones, AfterALoadTheZonesStillHearTheMoves)
{
    make();
    // Group 4 is neither zone a's starting group, 1, nor its goal, 3, so finding it after the load
    // proves that it came from the save.
    moveAt({1, 2}, 4);
    const std::string saved = saveElements();
    ColorPuzzleGameElement* loaded = nullptr;
    // If the reload fails, the test ends here, before `loaded` is used while it may still be null.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<ColorPuzzleGameElement>("ColorPuzzleGameElement", parameter("configName", "test_zones_config_xml"));
    }));
    EXPECT_EQ(loaded->mZones[0].group, 4) << "the colour the player gave it";
    // The rebuilt puzzle has to be connected to the moves itself; restored groups alone would
    // leave zone a at 4.
    moveAt({1, 2}, 3);
    EXPECT_EQ(loaded->mZones[0].group, 3);
}

} // namespace
