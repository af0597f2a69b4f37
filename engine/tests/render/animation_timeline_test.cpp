/*
 * Checks how VX::Animation turns time into values. Tests bind plain variables to named tracks, add
 * frames, write the keys, then call update and compare the variables, the frame index and the play
 * state. Many set mTime directly and call update(0.0f), which evaluates at that time without
 * moving the clock. FloatTimeline builds the usual one-track animation, while Recorder turns track
 * callbacks into log strings, so their order and the values they saw can be compared. Bound
 * variables and logs are locals that are written through pointers and references, so they have to
 * outlive the updates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "animation_test_helpers.h"
#include "core/function.h"
#include "render/animation.h"

namespace {

using VX::Animation;
using VX::Color;
using VX::Rect;
using Vec = VX::Vector2<float>;

// Appends a tag to a shared log when called, reading a value bound to some track.
class Recorder : public VX::IFunction {
public:
    // Without `watched` the log entry is the bare tag; with it, the entry also shows what the
    // variable held at the time of the call.
    Recorder(std::vector<std::string>& log, std::string tag, const float* watched = nullptr)
        : log(log), tag(std::move(tag)), watched(watched) {}
    void call() override {
        // The value is read at call time and cut to an int, so 1.0f logs as "x=1" and the expected
        // strings need no decimals.
        log.push_back(watched ? tag + "=" + std::to_string(static_cast<int>(*watched)) : tag);
    }

private:
    std::vector<std::string>& log;
    std::string tag;
    const float* watched;
};

// An animation with one float track "v" whose keys equal the given values, one frame each.
struct FloatTimeline {
    // The track holds the address of `value`, so an instance must stay where it was built for as
    // long as its animation is updated.
    Animation animation;
    // No key in these tests is -100, so a value that update never wrote stands out.
    float value = -100.0f;

    FloatTimeline(std::initializer_list<std::pair<float, float>> frames) {
        // Bound before the frames exist, so each addFrame also gives track "v" a key, which the
        // loop then overwrites by its index.
        animation.bindParameter("v", &value, true);
        unsigned frame = 0;
        for (auto [duration, key] : frames) {
            animation.addFrame(duration);
            animation.getKeyValue<float>("v", frame++) = key;
        }
    }
};

TEST(AnimationTimeline, ConstructedEmpty) {
    Animation a;
    EXPECT_EQ(a.getFrameCount(), 0u);
    EXPECT_EQ(a.mTime, 0.0f);
    EXPECT_EQ(a.getTotalLength(), 0.0f);
    EXPECT_FALSE(a.mLooped);
    EXPECT_TRUE(a.mPlaying);
    EXPECT_EQ(a.mSpeed, 1.0f);
    // A negative start means that no range is set: the tests that leave it alone play over the
    // whole length and beyond.
    EXPECT_LT(a.mRangeStart, 0.0f);
}

// With no frames, update returns without moving the clock, writing variables or running callbacks,
// although mPlaying is true by default and the step is 0.5.
TEST(AnimationTimeline, WithoutFramesUpdateChangesNothing) {
    Animation a;
    float v = 7.0f;
    std::vector<std::string> log;
    a.bindParameter("v", &v, true);
    a.addTrackCallback("v", new Recorder(log, "v"));
    a.update(0.5f);
    EXPECT_EQ(a.mTime, 0.0f);
    EXPECT_EQ(v, 7.0f);
    EXPECT_TRUE(log.empty());
}

TEST(AnimationTimeline, FrameIndexAndFraction) {
    // Frames: [0, 1) key 0 -> 10, [1, 1) zero length, [1, 3) key 20 -> 40, [3, 4) key 40.
    struct Case {
        float time;
        unsigned frame;
        float value;
    };
    // At time 2 the frame [1, 3) is half done, so the value is 20 + (40 - 20) * 0.5 = 30. Time 1
    // is the end of frames 0 and 1 alike, and the zero-length one is passed over. The last frame
    // has no next key to blend with and holds 40.
    const Case cases[] = {
        {0.0f, 0, 0.0f},     {0.5f, 0, 5.0f},   {1.0f, 2, 20.0f},  // boundary: the later frame
        {2.0f, 2, 30.0f},    {3.0f, 3, 40.0f},  {3.5f, 3, 40.0f},
        {4.0f, 3, 40.0f},    {9.0f, 3, 40.0f},  // at or past the end: the last frame
        {-1.0f, 3, 40.0f},                        // below 0: the last frame too
    };
    FloatTimeline t({{1.0f, 0.0f}, {0.0f, 10.0f}, {2.0f, 20.0f}, {1.0f, 40.0f}});
    for (const Case& c : cases) {
        t.animation.mTime = c.time;
        t.animation.update(0.0f);
        EXPECT_EQ(t.animation.getFrameIndex(), c.frame) << "time " << c.time;
        EXPECT_FLOAT_EQ(t.value, c.value) << "time " << c.time;
    }
}

// Frame 0 at fraction 1 would also give 100, so the index check is what tells the two frames
// apart. A frame owns its start time but not its end time.
TEST(AnimationTimeline, EndOfFrameZeroSelectsFrameOneWithFractionZero) {
    FloatTimeline t({{0.5f, 0.0f}, {0.5f, 100.0f}, {1.0f, 300.0f}});
    t.animation.mTime = 0.5f;
    t.animation.update(0.0f);
    EXPECT_EQ(t.animation.getFrameIndex(), 1u);
    EXPECT_FLOAT_EQ(t.value, 100.0f);
}

// With a total length of 0, time 0 is already at the end of each frame, so the search runs through
// to the last one and shows its key.
TEST(AnimationTimeline, FramesOfZeroDurationAreSkipped) {
    FloatTimeline t({{0.0f, 1.0f}, {0.0f, 2.0f}, {0.0f, 3.0f}});
    t.animation.update(0.0f);
    EXPECT_EQ(t.animation.getFrameIndex(), 2u);
    EXPECT_EQ(t.value, 3.0f);
}

TEST(AnimationTimeline, NonLoopedRunsPastTheEndOnItsLastKey) {
    FloatTimeline t({{1.0f, 0.0f}, {1.0f, 10.0f}});
    t.animation.update(1.5f);
    EXPECT_TRUE(t.animation.isPlaying());
    EXPECT_FALSE(t.animation.isFinished());
    // Reaches time 3 with a length of 2. The clock isn't clamped to the length, while the frame
    // index and value stay on the last frame.
    t.animation.update(1.5f);
    EXPECT_FLOAT_EQ(t.animation.mTime, 3.0f);
    EXPECT_EQ(t.animation.getFrameIndex(), 1u);
    EXPECT_EQ(t.value, 10.0f);
    EXPECT_TRUE(t.animation.isFinished());
    EXPECT_FALSE(t.animation.isPlaying());
    // Being finished doesn't stop the clock: isPlaying is false here, yet mTime goes from 3 to 13.
    // Only mPlaying = false holds it, as the paused test shows.
    t.animation.update(10.0f);
    EXPECT_FLOAT_EQ(t.animation.mTime, 13.0f);
}

TEST(AnimationTimeline, LoopedWrapsOnlyAboveItsLength) {
    FloatTimeline t({{1.0f, 0.0f}, {1.0f, 10.0f}});
    t.animation.mLooped = true;
    t.animation.mTime = 1.5f;
    // 1.5 + 1 = 2.5 is above the length of 2 and wraps to 0.5, half way from key 0 to key 10.
    t.animation.update(1.0f);
    EXPECT_FLOAT_EQ(t.animation.mTime, 0.5f);
    EXPECT_FLOAT_EQ(t.value, 5.0f);

    t.animation.mTime = 1.0f;
    t.animation.update(1.0f);  // exactly the length: no wrap, last frame at fraction 1
    EXPECT_FLOAT_EQ(t.animation.mTime, 2.0f);
    EXPECT_EQ(t.animation.getFrameIndex(), 1u);
    EXPECT_EQ(t.value, 10.0f);
    EXPECT_FALSE(t.animation.isFinished());

    t.animation.mTime = 0.0f;
    // Three whole lengths are taken off in one step: 6.25 - 3 * 2 = 0.25.
    t.animation.update(6.25f);  // several lengths at once
    EXPECT_FLOAT_EQ(t.animation.mTime, 0.25f);
}

TEST(AnimationTimeline, LoopedWithHugeRatioStaysInsideItsLength) {
    FloatTimeline t({{1e-6f, 0.0f}, {1e-6f, 10.0f}});
    t.animation.mLooped = true;
    // The length is 2e-6, so about 5e14 loops pass in one step. Counting them in an int would
    // overflow.
    t.animation.update(1e9f);  // time / length far beyond the int range
    EXPECT_GE(t.animation.mTime, 0.0f);
    EXPECT_LE(t.animation.mTime, t.animation.getTotalLength());
    t.animation.mTime = 0.0f;
    // Infinity has no remainder, and a plain modulo would leave NaN in mTime for good. The clock
    // restarts at 0 instead.
    t.animation.update(std::numeric_limits<float>::infinity());
    EXPECT_EQ(t.animation.mTime, 0.0f);
}

// Wrapping by a length of 0 would divide by zero, so the time is set to 0. The value is the last
// key because zero-length frames are passed over.
TEST(AnimationTimeline, LoopedOfZeroLengthRestartsAtZero) {
    FloatTimeline t({{0.0f, 1.0f}, {0.0f, 2.0f}});
    t.animation.mLooped = true;
    t.animation.update(0.3f);
    EXPECT_EQ(t.animation.mTime, 0.0f);
    EXPECT_EQ(t.value, 2.0f);
}

TEST(AnimationTimeline, PausedStillWritesTheCurrentValues) {
    FloatTimeline t({{2.0f, 0.0f}, {1.0f, 10.0f}});
    t.animation.mTime = 1.0f;
    t.animation.mPlaying = false;
    // Overwritten by hand so that the 5 below can only come from the paused update, which ignores
    // its step of 0.5 but still evaluates at time 1, half way through frame 0.
    t.value = -1.0f;
    t.animation.update(0.5f);
    EXPECT_EQ(t.animation.mTime, 1.0f);
    EXPECT_FLOAT_EQ(t.value, 5.0f);
    EXPECT_FALSE(t.animation.isPlaying());
}

TEST(AnimationTimeline, SpeedScalesTheStepAndNegativeSpeedShowsTheLastKey) {
    Animation a;
    float v = 0.0f;
    Color c;
    a.bindParameter("v", &v, true);
    a.bindParameter("c", &c);
    a.addFrame(1.0f);
    a.addFrame(1.0f);
    a.getKeyValue<float>("v", 0) = 0.0f;
    a.getKeyValue<float>("v", 1) = 10.0f;
    a.getKeyValue<Color>("c", 0) = Color::fromBytes(0, 0, 0, 0);
    a.getKeyValue<Color>("c", 1) = Color::fromBytes(200, 100, 50, 255);
    a.mSpeed = 2.0f;
    // The step is multiplied by the speed: 0.25 * 2 = 0.5, half way from 0 to 10.
    a.update(0.25f);
    EXPECT_FLOAT_EQ(a.mTime, 0.5f);
    EXPECT_FLOAT_EQ(v, 5.0f);
    a.mSpeed = -1.0f;
    // 0.5 - 1 = -0.5 selects the last frame, which starts at 1 and lasts 1, hence (-0.5 - 1) / 1 =
    // -1.5. The key has to come out unchanged in spite of that fraction, for floats and for
    // colours.
    a.update(1.0f);  // time -0.5: the last frame at fraction -1.5
    EXPECT_FLOAT_EQ(a.mTime, -0.5f);
    EXPECT_EQ(a.getFrameIndex(), 1u);
    EXPECT_EQ(v, 10.0f);
    EXPECT_EQ(c, Color::fromBytes(200, 100, 50, 255));
}

TEST(AnimationTimeline, ForwardRangeStopsOrLoopsAtItsEnd) {
    FloatTimeline t({{1.0f, 0.0f}, {1.0f, 10.0f}, {1.0f, 20.0f}});
    t.animation.mRangeStart = 0.5f;
    t.animation.mRangeEnd = 1.5f;
    t.animation.mTime = 0.5f;
    // 0.5 + 2 = 2.5 lies past the range end, so the time is clamped to 1.5, half way from key 10
    // to key 20.
    t.animation.update(2.0f);
    EXPECT_EQ(t.animation.mTime, 1.5f);
    EXPECT_FLOAT_EQ(t.value, 15.0f);
    EXPECT_TRUE(t.animation.isFinished());
    EXPECT_FALSE(t.animation.isPlaying());
    t.animation.mLooped = true;
    // Looping a range jumps to its start and drops the overshoot: 1.5 + 0.1 gives 0.5, not 0.6.
    // The wrap without a range keeps the remainder.
    t.animation.update(0.1f);
    EXPECT_EQ(t.animation.mTime, 0.5f);
}

// A start above the end reverses the direction: a positive step lowers the time, 2.5 - 1 = 1.5,
// and the next step of 5 is clamped at the end, 0.5.
TEST(AnimationTimeline, BackwardRangePlaysTimeDownward) {
    FloatTimeline t({{1.0f, 0.0f}, {1.0f, 10.0f}, {1.0f, 20.0f}});
    t.animation.mRangeStart = 2.5f;
    t.animation.mRangeEnd = 0.5f;
    t.animation.mTime = 2.5f;
    t.animation.update(1.0f);
    EXPECT_FLOAT_EQ(t.animation.mTime, 1.5f);
    EXPECT_TRUE(t.animation.isPlaying());
    t.animation.update(5.0f);
    EXPECT_EQ(t.animation.mTime, 0.5f);
    EXPECT_TRUE(t.animation.isFinished());
}

// The name identifies the track, so the second bind adds a variable to the existing track and one
// key drives both.
TEST(AnimationTimeline, BindingByNameSharesOneTrack) {
    Animation a;
    Vec first, second;
    a.bindParameter("pos", &first);
    a.bindParameter("pos", &second);
    EXPECT_EQ(a.getTrackCount(), 1u);
    a.addFrame(1.0f);
    a.getKeyValue<Vec>("pos", 0) = {3.0f, 4.0f};
    a.update(0.0f);
    EXPECT_EQ(first, Vec(3.0f, 4.0f));
    EXPECT_EQ(second, Vec(3.0f, 4.0f));
}

TEST(AnimationTimeline, RectTracksStepWhateverTheBlend) {
    Animation a;
    Rect r;
    a.bindParameter("SrcRect0", &r);
    a.addFrame(1.0f);
    a.addFrame(1.0f);
    a.getKeyValue<Rect>("SrcRect0", 0) = {0, 0, 32, 32};
    a.getKeyValue<Rect>("SrcRect0", 1) = {32, 0, 64, 32};
    // At fraction 0.9 a blend would move the first field to 28.8; a Rect track keeps its current
    // key until the next frame begins.
    a.mTime = 0.9f;
    a.update(0.0f);
    EXPECT_EQ(r, Rect(0, 0, 32, 32));
}

TEST(AnimationTimeline, CallbacksRunRightAfterTheirTrackInTrackOrder) {
    Animation a;
    float x = 0.0f, y = 0.0f;
    std::vector<std::string> log;
    a.bindParameter("x", &x, true);
    a.bindParameter("y", &y, true);
    // Registered before x's callback on purpose: tracks run in the order they were bound, x then
    // y, and registration order counts only within one track, so y1 comes before y2.
    a.addTrackCallback("y", new Recorder(log, "y1", &x));
    a.addTrackCallback("x", new Recorder(log, "x1", &y));
    a.addTrackCallback("y", new Recorder(log, "y2"));
    // No track has this name, so the callback is never run and "lost" is missing from the expected
    // log.
    a.addTrackCallback("none", new Recorder(log, "lost"));
    a.addFrame(1.0f);
    a.getKeyValue<float>("x", 0) = 1.0f;
    a.getKeyValue<float>("y", 0) = 2.0f;
    a.update(0.0f);
    // x's callback sees y from before this update; y's callbacks see the new x.
    EXPECT_EQ(log, (std::vector<std::string>{"x1=0", "y1=1", "y2"}));
}

TEST(AnimationTimeline, AddFrameRepeatsTheLastKeysAndClearFramesKeepsBindings) {
    Animation a;
    float v = 0.0f;
    a.bindParameter("v", &v, true);
    a.addFrame(1.0f);
    a.getKeyValue<float>("v", 0) = 8.0f;
    // The new key is a copy of the previous one, 8, so a frame that sets nothing holds the last
    // value.
    a.addFrame(2.0f);
    EXPECT_EQ(a.getKeyValue<float>("v", 1), 8.0f);
    EXPECT_FLOAT_EQ(a.getTotalLength(), 3.0f);
    EXPECT_EQ(a.getLoopCoefficient(1), 1.0f);

    // clearFrames resets the length but leaves the clock alone. After it, 2.5 lies past the new
    // length of 0.5, so the update shows the last key, 4, and the write to `v` proves that the
    // binding survived.
    a.mTime = 2.5f;
    a.clearFrames();
    EXPECT_EQ(a.getFrameCount(), 0u);
    EXPECT_EQ(a.getTotalLength(), 0.0f);
    EXPECT_EQ(a.mTime, 2.5f);
    a.addFrame(0.5f);
    EXPECT_FLOAT_EQ(a.getTotalLength(), 0.5f);
    a.getKeyValue<float>("v", 0) = 4.0f;
    a.update(0.0f);
    EXPECT_EQ(v, 4.0f);
}

TEST(AnimationTimeline, EnableSmoothingReachesExistingAndLaterTracks) {
    Animation a;
    float early = 0.0f, late = 0.0f;
    a.bindParameter("early", &early, true);
    // Called between the two binds: it has to mark the track that exists and be remembered for
    // those bound later.
    a.enableSmoothing();
    a.bindParameter("late", &late, true);
    for (int i = 0; i < 3; ++i) a.addFrame(1.0f);
    for (unsigned i = 0; i < 3; ++i) {
        a.getKeyValue<float>("early", i) = 10.0f * i;
        a.getKeyValue<float>("late", i) = 10.0f * i;
    }
    // Exactly 1.0 would already belong to frame 1. This time is just below it, so the fraction is
    // only nearly 1 and the checks need a tolerance.
    a.mTime = 1.0f - 1e-7f;  // end of frame 0: P2 = mid(5, 15)
    a.update(0.0f);
    EXPECT_NEAR(early, 10.0f, 1e-3f);
    EXPECT_NEAR(late, 10.0f, 1e-3f);
    // The curve runs from 0 over mid(0, 10) = 5 to 10, so half way it gives 0.25 * 0 + 0.5 * 5 +
    // 0.25 * 10 = 5.
    a.mTime = 0.5f;
    a.update(0.0f);
    EXPECT_FLOAT_EQ(early, 5.0f);
}

TEST(AnimationTimeline, CopyHasFramesKeysAndTimeButNoBindings) {
    Animation a;
    float v = 0.0f;
    std::vector<std::string> log;
    a.bindParameter("v", &v, true);
    a.addTrackCallback("v", new Recorder(log, "cb"));
    a.addFrame(1.0f);
    a.addFrame(1.0f);
    a.getKeyValue<float>("v", 1) = 10.0f;
    a.mLooped = true;
    a.mSpeed = 2.0f;
    a.mTime = 0.5f;

    Animation copy(a);
    EXPECT_EQ(copy.getFrameCount(), 2u);
    EXPECT_EQ(copy.mTime, 0.5f);
    EXPECT_TRUE(copy.mLooped);
    EXPECT_EQ(copy.mSpeed, 2.0f);
    EXPECT_EQ(copy.getKeyValue<float>("v", 1), 10.0f);
    // Moves the copy to 0.5 + 0.25 * 2 = 1, the start of frame 1. `v` and the log stay untouched
    // because variables and callbacks belong to the original alone.
    copy.update(0.25f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(log.empty());

    float mine = 0.0f;
    // Binding by name finds the copied track with its keys instead of adding one, so the next
    // update writes key 10 and the track count stays 1.
    copy.bindParameter("v", &mine, true);
    copy.update(0.0f);
    EXPECT_FLOAT_EQ(mine, 10.0f);
    EXPECT_EQ(copy.getTrackCount(), 1u);
}

TEST(AnimationTimeline, KeyLookupErrorsAreFatal) {
    // Has to be alive while the actions run, since it makes a fatal error arrive as an exception
    // that fatalReportOf can catch.
    VX::test::ScopedFatalCapture fatal;
    Animation a;
    float v = 0.0f;
    a.bindParameter("v", &v, true);
    a.addFrame(1.0f);
    struct Case {
        std::function<void()> action;
        const char* description;
    };
    // Index 1 is one past the single frame. The null pointer in the last case only selects the
    // type Vec, which clashes with the float track that already has this name.
    const Case cases[] = {
        {[&] { a.getKeyValue<float>("v", 1); }, "Bad frameid specified"},
        {[&] { a.getKeyValue<float>("w", 0); }, "Failed to find parameter with specified name"},
        {[&] { a.getKeyValue<Vec>("v", 0); }, "Animation parameter v has another type"},
        {[&] { a.bindParameter("v", static_cast<Vec*>(nullptr)); },
         "Animation parameter v has another type"},
    };
    for (const Case& c : cases) {
        const std::string report = fatalReportOf(c.action);
        EXPECT_TRUE(reportHasDescription(report, c.description)) << report;
    }
}

} // namespace
