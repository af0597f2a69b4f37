// Node timelines: key index and blend factor, looping, key-frame bookkeeping, typed key access and
// the stream.
#include "animationeditor/binary_stream.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_node_animation.h"
#include "core_capture.h"

#include <gtest/gtest.h>

namespace AE {
namespace {

// A node timeline with one float track "v" bound to `value`, keys 0 at frame 0 and 10 at frame 24.
struct TwoKeys {
    SceneNodeAnimation timeline{true};
    // Starts at -1, a value neither key holds and no blend between 0 and 10 gives, so a test
    // reading 0 knows that the track really wrote its output.
    float value = -1.0f;
    VX::Color colour;
    // withColour: also a colour track "c" (tracks take keys only for key frames added after them).
    explicit TwoKeys(bool withColour = false)
    {
        timeline.bindParameter<float>("v", &value);
        if (withColour)
            timeline.bindParameter<VX::Color>("c", &colour);
        // Key 0 is never assigned and is expected to read 0. The index passed to getKeyValue
        // counts keys, not frames: 1 means the key at frame 24.
        timeline.addKeyFrame(0);
        timeline.addKeyFrame(24);
        timeline.getKeyValue<float>("v", 1) = 10.0f;
    }
};

// Frame 24 lies at one second, so 0.5 s is frame 12. The last key at or before it is key 0, the
// factor is 12 / 24 = 0.5, and the bound float receives 0 + 0.5 * 10 = 5.
TEST(SceneTimeline, HalfASecondIsHalfwayBetweenFramesZeroAndTwentyFour)
{
    TwoKeys t;
    t.timeline.advance(0.5f);
    EXPECT_EQ(t.timeline.findKeyIndex(), 0);
    EXPECT_FLOAT_EQ(t.timeline.getLerpFactor(false, 0), 0.5f);
    EXPECT_FLOAT_EQ(t.value, 5.0f);
}

// 1.5 s is half a second past the last key. Without looping the key index stays at 1 and the value
// at 10; with looping the one-second duration is taken off, which leaves 0.5 s and the blended
// value 5.
TEST(SceneTimeline, PastTheEndHoldsTheLastKeyOrWrapsWhenLooped)
{
    TwoKeys held;
    held.timeline.advance(1.5f);
    EXPECT_EQ(held.timeline.findKeyIndex(), 1);
    EXPECT_FLOAT_EQ(held.value, 10.0f);
    EXPECT_FLOAT_EQ(held.timeline.mDuration, 1.0f);

    TwoKeys looped;
    looped.timeline.mLoop = true;
    looped.timeline.advance(1.5f);
    EXPECT_NEAR(looped.timeline.mTime, 0.5f, 1e-6f);
    EXPECT_NEAR(looped.value, 5.0f, 1e-4f);
}

// With its one key at frame 0 the timeline has no length to wrap by, so the time must go to
// exactly 0 rather than through a division by zero. isLooped also depends on the keys: with mLoop
// set it is true here but false for a timeline without key frames.
TEST(SceneTimeline, ASingleLoopedKeyFrameResetsTheTime)
{
    SceneNodeAnimation timeline(true);
    timeline.addKeyFrame(0);
    timeline.mLoop = true;
    timeline.advance(3.0f);
    EXPECT_EQ(timeline.mTime, 0.0f);
    EXPECT_TRUE(timeline.isLooped());
    SceneNodeAnimation empty(true);
    empty.mLoop = true;
    EXPECT_FALSE(empty.isLooped());
}

TEST(SceneTimeline, BeforeTheFirstKeyTheFirstValueShows)
{
    TwoKeys t;
    // The time is written directly because setTime does not let a negative value through.
    // Advancing by 0 then evaluates the tracks without moving the time.
    t.timeline.mTime = -0.1f;
    t.timeline.advance(0.0f);
    // -1 means that no key has been reached yet. The bound value still changes from -1 to the
    // first key's 0, and the blend factor stays 0 instead of turning negative.
    EXPECT_EQ(t.timeline.findKeyIndex(), -1);
    EXPECT_EQ(t.value, 0.0f);
    EXPECT_EQ(t.timeline.getLerpFactor(true, 0), 0.0f);
}

TEST(SceneTimeline, StoppedTimelinesDoNotMove)
{
    TwoKeys t;
    t.timeline.mRunning = false;
    t.timeline.advance(0.5f);
    EXPECT_EQ(t.timeline.mTime, 0.0f);
    t.timeline.setTime(-3.0f);
    EXPECT_EQ(t.timeline.mTime, 0.0f);
}

// Frame 24 is taken, so adding it again is refused. Frame 12 is inserted in order, but its key
// copies the last key's 10, not the blend of 5 that the timeline would show there. The colour
// track gets its copy in the same step.
TEST(SceneTimeline, AddingAKeyFrameRepeatsTheLastKeyInEveryTrack)
{
    TwoKeys t(true);
    t.timeline.getKeyValue<VX::Color>("c", 1) = VX::Color(0xFF102030u);
    EXPECT_FALSE(t.timeline.addKeyFrame(24));
    EXPECT_TRUE(t.timeline.addKeyFrame(12));
    EXPECT_EQ(t.timeline.getKeyFrames(), (std::vector<std::uint32_t>{0, 12, 24}));
    EXPECT_EQ(t.timeline.getKeyValue<float>("v", 0), 0.0f);
    EXPECT_EQ(t.timeline.getKeyValue<float>("v", 1), 10.0f);
    EXPECT_EQ(t.timeline.getKeyValue<float>("v", 2), 10.0f);
    EXPECT_EQ(t.timeline.getKeyValue<VX::Color>("c", 1), VX::Color(0xFF102030u));

    // Takes a position in the list, not a frame number. The tracks must lose their key together
    // with the timeline, since one key index is used for all of them.
    t.timeline.removeKeyFrameAt(0);
    EXPECT_EQ(t.timeline.getKeyFrames(), (std::vector<std::uint32_t>{12, 24}));
    for (const auto& track : t.timeline.getTracks())
        EXPECT_EQ(track->getKeyCount(), 2u) << track->getName();
}

// Frame 24 is occupied, so the key from frame 12 lands on 25 and passes the old last key; its
// value 7 moves along from index 1 to index 2. Moving a frame that has no key, or moving a key
// onto its own frame, returns false.
TEST(SceneTimeline, MovingOntoATakenFrameTakesTheNextFreeOne)
{
    TwoKeys t;
    t.timeline.addKeyFrame(12);
    t.timeline.getKeyValue<float>("v", 1) = 7.0f;
    EXPECT_TRUE(t.timeline.moveKeyFrame(12, 24));
    EXPECT_EQ(t.timeline.getKeyFrames(), (std::vector<std::uint32_t>{0, 24, 25}));
    EXPECT_EQ(t.timeline.getKeyValue<float>("v", 2), 7.0f);
    EXPECT_FALSE(t.timeline.moveKeyFrame(5, 6));
    EXPECT_FALSE(t.timeline.moveKeyFrame(24, 24));
}

TEST(SceneTimeline, KeyAccessorsEndTheProgramOnAMissingTrackOrKey)
{
    // Must be alive before the accessors run: while it exists, a fatal error arrives as a
    // FatalError exception that the test can catch.
    VX::test::ScopedFatalCapture fatal;
    TwoKeys t;
    struct Case {
        const char* name;
        int index;
        const char* message;
        const char* line;
    };
    for (const Case c : {Case{"v", 5, "Bad frameIndex specified", "583"}, Case{"v", -1, "Bad frameIndex specified", "583"},
                         Case{"w", 0, "Failed to find parameter with specified name", "588"}}) {
        try {
            t.timeline.getKeyValue<float>(c.name, c.index);
            // Reached when the accessor returns normally. ADD_FAILURE does not leave the test, so
            // the remaining cases still run.
            ADD_FAILURE() << c.name << " " << c.index;
        } catch (const VX::test::FatalError& e) {
            EXPECT_NE(e.report.find(c.message), std::string::npos) << e.report;
            EXPECT_NE(e.report.find(std::string("Line:\n  ") + c.line), std::string::npos) << e.report;
            EXPECT_NE(e.report.find("scene_node_animation"), std::string::npos);
        }
    }
    // Index 2 is the first one past the two keys. Asking a float track for a colour key is fatal
    // as well, so T must match the type the track was bound with.
    EXPECT_THROW(t.timeline.getKeyBezier<float>("v", 2), VX::test::FatalError);
    EXPECT_THROW(t.timeline.getKeyValue<VX::Color>("v", 0), VX::test::FatalError);
}

// At 0.5 s the node's position shows the blend (1 + 9) / 2 = 5, while getCurrentKeyValue returns
// the stored value of the key the time has passed last, 1.
TEST(SceneTimeline, TheCurrentKeyValueIsTheStoredOneNotTheBlend)
{
    ISceneNode node;
    node.writeKeyFrame(0, 1.0f, 0, 0, 0, 1, 1, VX::Color(), VX::Matrix3(), 0, 0);
    node.writeKeyFrame(24, 9.0f, 0, 0, 0, 1, 1, VX::Color(), VX::Matrix3(), 0, 0);
    node.setTime(0.5f, false);
    EXPECT_FLOAT_EQ(node.getPosition().x, 5.0f);
    EXPECT_EQ(node.getCurrentKeyValue<float>("posX"), 1.0f);
}

TEST(SceneTimeline, StreamReproducesKeyFramesSettingsAndKeys)
{
    TwoKeys source;
    source.timeline.getKeyBezierEnabled<float>("v", 0) = true;
    source.timeline.getKeyBezier<float>("v", 0) = 2.5f;
    source.timeline.mLoop = true;
    source.timeline.advance(0.25f);
    MemoryBinaryStream stream;
    source.timeline.write(stream);

    TwoKeys copy;
    // Leaves the copy with one key, so the key frames and the value 10 at index 1 can come only
    // from the stream.
    copy.timeline.removeKeyFrameAt(1);
    copy.timeline.read(stream);
    // The reader must consume exactly what the writer produced; a field added to one side alone
    // shows up here.
    EXPECT_EQ(stream.readPosition(), stream.bytes().size());
    EXPECT_EQ(copy.timeline.getKeyFrames(), source.timeline.getKeyFrames());
    EXPECT_TRUE(copy.timeline.mLoop);
    EXPECT_EQ(copy.timeline.mTime, source.timeline.mTime);
    EXPECT_EQ(copy.timeline.mDuration, source.timeline.mDuration);
    EXPECT_TRUE(copy.timeline.getKeyBezierEnabled<float>("v", 0));
    EXPECT_EQ(copy.timeline.getKeyBezier<float>("v", 0), 2.5f);
    EXPECT_EQ(copy.timeline.getKeyValue<float>("v", 1), 10.0f);
    ASSERT_NE(copy.timeline.getEasing(), nullptr);
    // The new easing track writes the copy's own coefficient.
    copy.timeline.advance(0.0f);
    EXPECT_EQ(copy.timeline.mEasingCoefficient, 1.0f);
}

} // namespace
} // namespace AE
