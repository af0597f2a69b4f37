// The circle images on the harness field: a move turns the lines of its chip's colour one step,
// once per move; the goal is each line at its position; a scene without the three rows of four
// switches the element off; after a load the lines still turn.
#include "game/game_elements/arcade/circle_images.h"

#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "core_capture.h"
#include "puzzle_harness.h"

#include <algorithm>
#include <set>

namespace {

std::string params()
{
    return R"(<Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>)";
}

// A row node with a 60-frame turn and `count` image children.
std::string row(const std::string& name, int count)
{
    // The turn of 360 degrees over 60 frames splits into six steps of 10 frames, 60 degrees each,
    // which is why the tests below see frames wrap at 6 and ranges such as 0..10 and 50..60.
    std::string xml = R"(<Object type="Node" name=")" + name + "\">" + params() + R"(<frames loop="0">
      <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="60"><Attributes X="0" Y="0" Z="0" angle="360" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    </frames><Childs>)";
    for (int i = 0; i < count; ++i)
        xml += R"(<Object type="Node" name=")" + name + std::to_string(i) + "\">" + params() + "</Object>";
    return xml + "</Childs></Object>";
}

// Only the middle row's image count varies: 4 gives a usable scene, while 3 leaves one row short
// with the other two still complete.
std::string scene(int midImages)
{
    return R"(<Scene><Object type="Node" name="picture">)" + params() + "<Childs>" + row("top", 4) +
           row("mid", midImages) + row("bot", 4) + "</Childs></Object></Scene>";
}

class CircleImagesTest : public element_test::PuzzleHarness
{
protected:
    void SetUp() override
    {
        PuzzleHarness::SetUp();
        data.add("test_rows_xml", scene(4));
        data.add("test_short_rows_xml", scene(3));
        // A fixed seed makes the shuffle of images and positions repeat from run to run.
        VX::seedRand15(9);
    }
    CircleImages* make(const std::string& sceneName = "test_rows_xml")
    {
        auto* images = build<CircleImages>("CircleImages", parameter("scene", sceneName));
        switchOn(*images);
        return images;
    }
};

TEST_F(CircleImagesTest, TheShuffleGivesEachRowItsOwnImagesAndADistinctPosition)
{
    CircleImages* images = make();
    ASSERT_TRUE(images->mUsable);
    ASSERT_EQ(images->mPositionIds.size(), 3u);
    // Comparing as a set accepts the ids in any order; with the size already checked as 3, a
    // duplicate would shrink the set and fail here.
    EXPECT_EQ(std::set<int>(images->mPositionIds.begin(), images->mPositionIds.end()), (std::set<int>{0, 1, 2}));
    // Positions use ids 0 to 2, so 3 is the one id of the four images that no row takes as its
    // position.
    EXPECT_EQ(images->mDisableImageID, 3);
    for (int r = 0; r < 3; ++r)
        for (const CircleImages::Slot& slot : images->mSlotRows[r])
        {
            ASSERT_NE(slot.image, nullptr);
            // Rows of images count from 1, while `mSlotRows` counts from 0.
            EXPECT_EQ(slot.image->row, r + 1);
        }
}

TEST_F(CircleImagesTest, AMoveTurnsTheLinesOfItsColourOnceAndTheGoalIsEachAtItsPosition)
{
    CircleImages* images = make();
    struct Move
    {
        std::uint8_t group;
        int top, mid, bot; // frames after the move
    };
    // The expected frames add up from move to move: group 4 turns the middle line, 2 the top and 1
    // the bottom, while 3 and 5 leave all three as they were.
    const Move moves[] = {{4, 0, 1, 0}, {3, 0, 1, 0}, {2, 1, 1, 0}, {1, 1, 1, 1}, {5, 1, 1, 1}};
    for (const Move& m : moves)
    {
        moveAt({4, 4}, m.group);
        EXPECT_EQ(images->mLines[0].frame, m.top) << int(m.group);
        EXPECT_EQ(images->mLines[1].frame, m.mid) << int(m.group);
        EXPECT_EQ(images->mLines[2].frame, m.bot) << int(m.group);
    }
    // The middle line last stepped on the first move, from frame 0 to 1, so its node still holds
    // the range 0..10.
    EXPECT_TRUE(images->mLines[1].node->isPlaying());
    EXPECT_EQ(images->mLines[1].node->getRangeLower(), 0);
    EXPECT_EQ(images->mLines[1].node->getRangeUpper(), 10);

    // A cascade of the same move turns nothing more.
    if (!chipAt(4, 5))
        field->createChipInCell({4.5f, 5.5f}, "Simple_1");
    // The chip gets the middle line's colour, so the frame staying at 1 is down to the move having
    // been used already, not to a colour that turns nothing.
    chip(4, 5, 4);
    destroy({chipAt(4, 5)});
    EXPECT_EQ(images->mLines[1].frame, 1);

    // Five more steps: the sixth plays 50..60 and the line is back at 0.
    for (int step = 0; step < 5; ++step)
        moveAt({4, 4}, 4);
    // One step from before plus five make six, which wraps to 0, yet the range played is that of
    // the step from 5, ending at 60 rather than jumping back to 0..10.
    EXPECT_EQ(images->mLines[1].frame, 0);
    EXPECT_EQ(images->mLines[1].node->getRangeLower(), 50);
    EXPECT_EQ(images->mLines[1].node->getRangeUpper(), 60);

    // Position ids 0, 1, 2 stand at frames 0, 4, 2.
    images->mPositionIds = {0, 1, 2};
    struct Frames
    {
        int top, mid, bot;
        float progress;
    };
    // Progress is all or nothing: in the second case the top line alone is right, in the last only
    // the top is wrong, and both give 0. The third swaps the frames of the middle and bottom
    // lines, which catches positions counted in the wrong direction.
    for (const Frames f : {Frames{0, 4, 2, 1.0f}, Frames{0, 0, 0, 0.0f}, Frames{0, 2, 4, 0.0f}, Frames{3, 4, 2, 0.0f}})
    {
        images->mLines[0].frame = f.top;
        images->mLines[1].frame = f.mid;
        images->mLines[2].frame = f.bot;
        EXPECT_FLOAT_EQ(images->getProgress(), f.progress) << f.top << f.mid << f.bot;
    }
}

TEST_F(CircleImagesTest, WithoutThreeRowsOfFourTheElementIsOff)
{
    for (const std::string& sceneName : {std::string("test_short_rows_xml"), std::string("missing_scene_xml")})
    {
        SCOPED_TRACE(sceneName);
        elements().clear();
        // The capture has to exist before `make`, since the warning is logged while the element is
        // built or switched on.
        VX::test::ScopedLogCapture log;
        CircleImages* images = make(sceneName);
        EXPECT_FALSE(images->mUsable);
        EXPECT_TRUE(log.contains("CircleImages \"scene\" lacks the rows", "WARNING:"));
        // An element that is off reports its goal as met, so a broken scene can't keep the level
        // from being won.
        EXPECT_FLOAT_EQ(images->getProgress(), 1.0f);
        // Group 2 turns the top line in a usable scene, so a frame still at 0 shows the move was
        // ignored.
        moveAt({4, 4}, 2);
        EXPECT_EQ(images->mLines[0].frame, 0);
    }
}

TEST_F(CircleImagesTest, AfterALoadTheLinesStillTurn)
{
    make();
    moveAt({4, 4}, 2);
    const std::string saved = saveElements();
    CircleImages* loaded = nullptr;
    // The callback builds the elements anew and, unlike `make`, doesn't call `switchOn`; `goal` is
    // pointed at the new object so that it doesn't keep the one from before the reload.
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<CircleImages>("CircleImages", parameter("scene", "test_rows_xml"));
    }));
    EXPECT_EQ(loaded->mLines[0].frame, 1) << "the step the player turned it to";
    moveAt({4, 4}, 2);
    EXPECT_EQ(loaded->mLines[0].frame, 2);
}

} // namespace
