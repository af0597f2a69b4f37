// The two-zone turning picture in the harness: a turning node with two images and a glow marker,
// the right zone in column 8 and the left zone in column 0 of the first row (column 4 of it in
// both). Steps, wraps and played ranges, the zones, the random start, the right-step effect, the
// fade-in, the back scene's node, the life across a save, and the sounds' users.
#include "game/game_elements/arcade/zone_circle_game_element.h"

#include "animationeditor/marker.h"
#include "core/random.h"
#include "sound_system/sound_resource.h"

#include "puzzle_harness.h"

namespace {

using element_test::HeldGoal;

std::string params()
{
    return R"(<Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>)";
}

std::string plain(const std::string& name) { return R"(<Object type="Node" name=")" + name + "\">" + params() + "</Object>"; }

const std::string kScene = R"(<Scene><Object type="Node" name="picture">)" + params() + "<Childs>" + plain("frame") +
                           R"(<Object type="Node" name="wheel">)" + params() + "<Childs>" + plain("disc") + plain("ring") +
                           plain("glow") +
                           R"(</Childs><markers><marker><name>inclusion_effect</name><playList><item name="glow" from="0" to="10"/></playList></marker></markers></Object></Childs></Object></Scene>)";

class TurningPicture : public element_test::PuzzleHarness
{
protected:
    void SetUp() override
    {
        PuzzleHarness::SetUp();
        data.add("test_wheel_xml", kScene);
        VX::seedRand15(3);
    }
    static std::string zones()
    {
        return R"(<Zone name="rightZone"><Cell x="8" y="0"/><Cell x="4" y="0"/></Zone>)"
               R"(<Zone name="leftZone"><Cell x="0" y="0"/><Cell x="4" y="0"/></Zone>)";
    }
    std::string block(int maxFrames, int correct, const std::string& scene = "test_wheel_xml",
                      const std::string& node = "wheel") const
    {
        return parameter("maxFrames", std::to_string(maxFrames)) + parameter("frameStep", "10") +
               parameter("correctFrame", std::to_string(correct)) + parameter("sceneName", scene) +
               parameter("nodeName", node) + parameter("additionalSceneName", "frame") + zones();
    }
    ZoneCircleGameElement* make(int maxFrames, int correct, const std::string& scene = "test_wheel_xml",
                                const std::string& node = "wheel")
    {
        ZoneCircleGameElement* turning =
            build<ZoneCircleGameElement>("ZoneCircleGameElement", block(maxFrames, correct, scene, node));
        switchOn(*turning);
        return turning;
    }
    // A move whose chip of the move is destroyed in the column's first row.
    void moveAt(int column) { PuzzleHarness::moveAt({column, 1}); }
    static AE::ISceneNode* disc(const ZoneCircleGameElement& turning) { return turning.mNode->getChildren()[0]; }
};

// Steps of a turn of four steps of 10 frames: where each one lands and what the images play.
TEST_F(TurningPicture, EachTurnStepsAndPlaysItsRangeWrappingAtBothEnds)
{
    struct Case
    {
        int from;
        bool forward;
        int to;         // the step after the turn
        int lower;      // the range the images play
        int upper;
    };
    const Case cases[] = {
        {1, true, 2, 10, 20},
        {3, true, 0, 30, 40}, // a full turn comes round to step 0
        {4, true, 0, 0, 0}, // from the step backward turns reach: nothing to play
        {2, false, 1, 10, 20},
        {1, false, 4, 0, 10}, // step 0 reached backward stands as step 4
        {0, false, 4, 0, 0},  // nothing to play
        {4, false, 3, 30, 40},
    };
    ZoneCircleGameElement* turning = make(4, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " on" : " back"));
        turning->mCurrentFrame = c.from;
        turning->rotate(c.forward);
        EXPECT_EQ(turning->mCurrentFrame, c.to);
        for (AE::ISceneNode* image : {turning->mNode->getChildren()[0], turning->mNode->getChildren()[1]})
        {
            // Nothing to play stands still where it was: it never runs on past the timeline's ends.
            if (c.lower == c.upper)
            {
                EXPECT_FALSE(image->isPlaying());
                EXPECT_FLOAT_EQ(image->getAnimation().mTime, float(c.from * 10) * image->getAnimation().mFrameTime);
                continue;
            }
            EXPECT_TRUE(image->isPlaying());
            EXPECT_EQ(image->getRangeLower(), c.lower);
            EXPECT_EQ(image->getRangeUpper(), c.upper);
            EXPECT_EQ(image->isReverse(), !c.forward);
        }
        EXPECT_FALSE(turning->mNode->getChildren()[2]->isPlaying()) << "only the first two children turn";
    }
}

// With "correctFrame" 0, step 0 reached backward does not count; reached forward it does.
TEST_F(TurningPicture, TheRightStepCountsOnlyAsItself)
{
    ZoneCircleGameElement* turning = make(4, 0);
    turning->mCurrentFrame = 1;
    turning->rotate(false);
    EXPECT_FLOAT_EQ(turning->getProgress(), 0.0f);
    turning->mCurrentFrame = 3;
    turning->rotate(true);
    EXPECT_FLOAT_EQ(turning->getProgress(), 1.0f) << "right at once, while the images still turn";
}

// The right zone turns on, the left back, a cell in both on; elsewhere, or a chain reaction of the
// same move, nothing.
TEST_F(TurningPicture, TheZonesTurnThePictureOncePerMove)
{
    ZoneCircleGameElement* turning = make(8, 7);
    turning->mCurrentFrame = 3;
    moveAt(8);
    EXPECT_EQ(turning->mCurrentFrame, 4);
    destroy({&chip(8, 2, 1), &chip(0, 2, 1)});
    EXPECT_EQ(turning->mCurrentFrame, 4) << "a chain reaction";
    moveAt(0);
    EXPECT_EQ(turning->mCurrentFrame, 3);
    moveAt(4);
    EXPECT_EQ(turning->mCurrentFrame, 4) << "in both zones: on";
    moveAt(6);
    EXPECT_EQ(turning->mCurrentFrame, 4);
}

// The start is random and never the right step; a turn of one step starts right, and a turn of no
// step is refused (never a loop or a division).
TEST_F(TurningPicture, TheStartIsNeverRightUnlessThereIsNoOtherStep)
{
    for (const int maxFrames : {2, 3, 5, 8})
        for (int correct = 0; correct < maxFrames; ++correct)
            for (std::uint32_t seed = 1; seed <= 12; ++seed)
            {
                VX::seedRand15(seed);
                ZoneCircleGameElement* turning = make(maxFrames, correct);
                EXPECT_NE(turning->mCurrentFrame, correct) << maxFrames << " " << correct << " " << seed;
                EXPECT_GE(turning->mCurrentFrame, 0);
                EXPECT_LT(turning->mCurrentFrame, maxFrames);
                elements().clear();
            }
    ZoneCircleGameElement* one = make(1, 0);
    EXPECT_FLOAT_EQ(one->getProgress(), 1.0f);
    ZoneCircleGameElement* none = make(0, 2);
    EXPECT_TRUE(log.contains("\"maxFrames\" = 0 is below 1", "WARNING:"));
    none->rotate(true);
    none->rotate(false);
    EXPECT_FLOAT_EQ(none->getProgress(), 1.0f);
}

// At rest on the right step the glow plays once; the picture fades in from 0.9 s to 2.7 s.
TEST_F(TurningPicture, TheRightStepLightsOnceAtRestAndThePictureFadesIn)
{
    extension->mGamefieldAlpha = 1.0f;
    ZoneCircleGameElement* turning = make(4, 2);
    EXPECT_EQ(turning->mNode->getColor().a(), 0);
    turning->update(0.9f);
    EXPECT_EQ(turning->mNode->getColor().a(), 0);
    turning->update(0.9f);
    EXPECT_NEAR(turning->mNode->getColor().a(), 127, 2);
    EXPECT_NEAR(turning->mAdditionalNode->getColor().a(), 127, 2);
    turning->update(1.0f);
    EXPECT_EQ(turning->mNode->getColor().a(), 255);

    turning->mCurrentFrame = 1;
    turning->rotate(true);
    turning->update(0.0f);
    EXPECT_FALSE(turning->mCorrectShown) << "still turning";
    AE::Marker* glow = turning->mNode->findMarker("inclusion_effect");
    disc(*turning)->stop(true);
    glow->stop(true);
    turning->update(0.0f);
    EXPECT_TRUE(turning->mCorrectShown);
    EXPECT_NE(glow->getState(), AE::Marker::kStopped);
    glow->stop(true);
    turning->update(0.1f);
    EXPECT_EQ(glow->getState(), AE::Marker::kStopped) << "once";
}

// Without a scene of its own the node is looked up in the back scene; without either the steps
// still count.
TEST_F(TurningPicture, WithoutASceneTheBackScenesNodeTurnsAndWithoutEitherTheStepsCount)
{
    AE::ISceneNode* wheel = addNode("wheel", backScene.get());
    addNode("a", wheel);
    addNode("b", wheel);
    ZoneCircleGameElement* borrowed = make(4, 0, "");
    EXPECT_EQ(borrowed->mNode, wheel);
    borrowed->mCurrentFrame = 1;
    borrowed->rotate(true);
    EXPECT_TRUE(wheel->getChildren()[0]->isPlaying());
    elements().clear();
    EXPECT_EQ(backScene->findChild("wheel"), wheel) << "the back scene keeps its node";

    extension->mBackScene = nullptr;
    ZoneCircleGameElement* bare = make(4, 0, "", "wheel");
    EXPECT_EQ(bare->mNode, nullptr);
    bare->mCurrentFrame = 3;
    bare->rotate(true);
    bare->update(0.1f);
    EXPECT_FLOAT_EQ(bare->getProgress(), 1.0f);
    extension->mBackScene = backScene.get();
}

TEST_F(TurningPicture, AfterALoadThePictureStillTurnsAndItsSoundsAreGivenBack)
{
    std::vector<std::int32_t> table;
    for (const char* name : {"rotate_image_sound", "right_pair_sound"})
    {
        VX::SoundDesc desc;
        desc.fileName = name;
        table.push_back(sounds->loadSound(desc));
    }
    ZoneCircleGameElement* turning = make(8, 7);
    for (const std::int32_t index : table)
        EXPECT_EQ(sounds->getResource(index)->getUsers(), 2);
    moveAt(8);
    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        turning = build<ZoneCircleGameElement>("ZoneCircleGameElement", block(8, 7));
    }));
    EXPECT_TRUE(turning->mActive);
    const int before = turning->mCurrentFrame;
    moveAt(0);
    EXPECT_NE(turning->mCurrentFrame, before) << "a move after the load turns it";

    elements().clear();
    for (const std::int32_t index : table)
        EXPECT_EQ(sounds->getResource(index)->getUsers(), 1);
}

} // namespace
