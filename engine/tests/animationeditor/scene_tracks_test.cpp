// Key-frame tracks: the blends of every value type, key bookkeeping, the stream and Lua keys.
#include "animationeditor/binary_stream.h"
#include "animationeditor/scene_node_animation.h"
#include "core/lua_script.h"
#include "core_capture.h"

#include <gtest/gtest.h>

#include <limits>

extern "C" {
#include <lauxlib.h>
}

namespace AE {
namespace {

template <class T>
using Track = SceneNodeAnimation::Container<T>;

// A timeline holding one track of type T with the given keys at frames 0, 10, 20, ...
template <class T>
Track<T>& trackWithKeys(SceneNodeAnimation& timeline, std::initializer_list<T> values)
{
    // The keys go straight into the track, so the timeline's own key-frame list stays empty. That
    // is enough for calling blend directly, but advancing the timeline needs addKeyFrame too.
    auto& track = Track<T>::create(timeline, "value");
    std::int32_t frame = 0;
    for (const T& value : values) {
        track.mKeys.push_back(Track<T>::KeyType::make(value, frame));
        frame += 10;
    }
    return track;
}

// Halfway, the cubic weights are 0.125, 0.375, 0.375 and 0.125. With the first handle alone the
// sum is 0 + 0.375 * 4 + 0.375 * 10 + 0.125 * 10 = 6.5, against 5 for the straight line.
TEST(SceneTracks, FloatBlendsLinearlyOrAlongTheBezierOfTheFirstKey)
{
    SceneNodeAnimation timeline(false);
    auto& track = trackWithKeys<float>(timeline, {0.0f, 10.0f});
    EXPECT_FLOAT_EQ(track.blend(0, 1, 0.5f), 5.0f);

    track.mKeys[0].bezier = true;
    track.mKeys[0].handle = 4.0f;
    track.mKeys[0].coefficient = 0.5f;
    // P0 0, P1 4, P2 10, P3 10 at t 0.5.
    EXPECT_FLOAT_EQ(track.blend(0, 1, 0.5f), 6.5f);
    // The end handle pulls back only when the second key has its flag on.
    track.mKeys[1].bezier = true;
    track.mKeys[1].handle = 4.0f;
    // The second handle is subtracted from its key, so P2 becomes 10 - 4 = 6 and the sum 1.5 +
    // 2.25 + 1.25 = 5. That equals the linear midpoint because the two handles are symmetrical.
    EXPECT_FLOAT_EQ(track.blend(0, 1, 0.5f), 0.375f * 4.0f + 0.375f * 6.0f + 0.125f * 10.0f);
}

// Both indices name the same key, as happens when there is no next key to blend towards. The
// handle of 100 would bend a curve far away from 3.25, so the flag must have no effect here.
TEST(SceneTracks, OneKeyGivesItsValueWhateverTheFlags)
{
    SceneNodeAnimation timeline(false);
    auto& track = trackWithKeys<float>(timeline, {3.25f});
    track.mKeys[0].bezier = true;
    track.mKeys[0].handle = 100.0f;
    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_FLOAT_EQ(track.blend(0, 0, t), 3.25f) << t;
}

// The factor counts in whole thousandths and the result drops its fraction. 0.5 gives 3 * 500 /
// 1000 = 1, and 0.9999 becomes 999, giving 2997 / 1000 = 2. The second key's 3 appears only at
// exactly 1.
TEST(SceneTracks, IntBlendTruncatesAThousandthOfTheFactor)
{
    SceneNodeAnimation timeline(false);
    auto& track = trackWithKeys<std::int32_t>(timeline, {0, 3});
    struct Case {
        float t;
        std::int32_t expected;
    };
    for (const Case c : {Case{0.0f, 0}, Case{0.5f, 1}, Case{0.9999f, 2}, Case{1.0f, 3}})
        EXPECT_EQ(track.blend(0, 1, c.t), c.expected) << c.t;
    // Without interpolation the first key holds right up to the next one, so the same factor that
    // gave 2 now gives 0.
    track.mInterpolate = false;
    EXPECT_EQ(track.blend(0, 1, 0.9999f), 0);
}

// Int keys come from scene files: far keys overflow 32 bits on the way (a text's character limit
// of 3,000,000, a frame index at the end of the int range).
TEST(SceneTracks, IntBlendsOfFarKeysStayExactAndInRange)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // The weighted sum needs more than 32 bits: 3000000 * 750 + 1 * 250 = 2250000250, which
    // divided by 1000 gives 2250000. From kMax to kMin at 0.5 the sum is -500, and dividing it
    // once truncates to 0; halving the two keys separately would give -1.
    const struct
    {
        std::int32_t a, b;
        float t;
        std::int32_t expected;
    } cases[] = {
        {3000000, 1, 0.0f, 3000000},
        {3000000, 1, 0.25f, 2250000},
        {kMin, 0, 0.0f, kMin},
        {kMin, 0, 0.5f, kMin / 2},
        {kMax, kMin, 1.0f, kMin},
        {kMax, kMin, 0.5f, 0},
    };
    for (const auto& c : cases) {
        SceneNodeAnimation timeline(false);
        auto& track = trackWithKeys<std::int32_t>(timeline, {c.a, c.b});
        EXPECT_EQ(track.blend(0, 1, c.t), c.expected) << c.a << " to " << c.b << " at " << c.t;
    }

    SceneNodeAnimation timeline(false);
    auto& track = trackWithKeys<std::int32_t>(timeline, {kMax, kMax});
    track.mKeys[0].bezier = true;
    // Added to a key already at kMax, this handle puts P1 at twice the range. The unclamped curve
    // would reach about 1.375 * kMax, which does not fit the result type.
    track.mKeys[0].handle = kMax;
    track.mKeys[0].coefficient = 0.5f;
    EXPECT_EQ(track.blend(0, 1, 0.5f), kMax) << "a handle past the range is clamped";
    // The same at the other end: both keys and the handle are at kMin, so the curve dips below the
    // range and must stop at kMin.
    track.mKeys[0].value = track.mKeys[1].value = kMin;
    track.mKeys[0].handle = kMin;
    EXPECT_EQ(track.blend(0, 1, 0.5f), kMin);
}

// Halfway between 255 and 0 is 127.5, which truncates to 127 in all four channels, alpha included.
// At 1 the second key comes out exactly, with no rounding left over.
TEST(SceneTracks, ColourBlendsPerChannelInIntegers)
{
    SceneNodeAnimation timeline(false);
    auto& track = trackWithKeys<VX::Color>(timeline, {VX::Color(0xFFFFFFFFu), VX::Color(0u)});
    EXPECT_EQ(track.blend(0, 1, 0.5f), VX::Color::fromBytes(127, 127, 127, 127));
    EXPECT_EQ(track.blend(0, 1, 1.0f), VX::Color(0u));
}

TEST(SceneTracks, BoolsBlendAsTheirRealValues)
{
    SceneNodeAnimation timeline(false);
    auto& track = trackWithKeys<bool>(timeline, {false, true});
    // Set by hand so that blend really mixes the two keys. False and true count as 0 and 1, and
    // any result other than 0 reads as true, so a factor of 0.001 is already enough.
    track.mInterpolate = true;
    EXPECT_FALSE(track.blend(0, 1, 0.0f));
    EXPECT_TRUE(track.blend(0, 1, 0.001f));
    EXPECT_TRUE(track.blend(0, 1, 1.0f));

    // Bound through the timeline a bool never interpolates: the current key shows.
    bool shown = true;
    // Binding under the existing name connects the track made above to `shown`, so keys put into
    // `track` reach the variable.
    timeline.bindParameter<bool>("value", &shown);
    timeline.addKeyFrame(0);
    timeline.addKeyFrame(10);
    // The track had two keys before the timeline's key frames were added, so its keys are replaced
    // to get back to one key for each key frame.
    track.mKeys = {Track<bool>::KeyType::make(false, 0), Track<bool>::KeyType::make(true, 10)};
    // 0.4 s is frame 9.6, just short of the key at frame 10. A blend would give 0.96 and so true;
    // holding the current key gives false.
    timeline.mTime = 0.4f;
    timeline.advance(0.0f);
    EXPECT_FALSE(shown);
}

// A track allows two keys on the same frame: the moved key goes in front of the one already at 20,
// giving the values 2, 1, 3. Stepping on to the next free frame happens in the timeline's
// moveKeyFrame, not here.
TEST(SceneTracks, MovingAKeyOntoATakenFrameKeepsBothInOrder)
{
    SceneNodeAnimation timeline(false);
    auto& track = trackWithKeys<float>(timeline, {1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(track.moveKey(0, 20));
    ASSERT_EQ(track.mKeys.size(), 3u);
    EXPECT_EQ(track.mKeys[0].value, 2.0f);
    EXPECT_EQ(track.mKeys[1].value, 1.0f);
    EXPECT_EQ(track.mKeys[1].frame, 20);
    EXPECT_EQ(track.mKeys[2].value, 3.0f);
    EXPECT_FALSE(track.moveKey(5, 6));
}

TEST(SceneTracks, StreamReproducesKeysAndFlags)
{
    SceneNodeAnimation timeline(false);
    auto& track = trackWithKeys<VX::Vector2<float>>(timeline, {{1.0f, 2.0f}, {3.0f, 4.0f}});
    track.mKeys[1].bezier = true;
    track.mKeys[1].handle = {0.5f, -0.5f};
    track.mKeys[1].coefficient = 0.25f;
    track.mActive = false;
    track.mAwaitingFirstValue = false;
    MemoryBinaryStream stream;
    track.write(stream);
    // Four bytes ahead of the keys, two keys of 28 bytes and two bytes after them make 62.
    // Changing the layout of a key changes this size, and streams written before would no longer
    // fit.
    EXPECT_EQ(stream.bytes().size(), 4u + 2 * 28 + 2);

    SceneNodeAnimation other(false);
    auto& copy = Track<VX::Vector2<float>>::create(other, "value");
    copy.read(stream);
    ASSERT_EQ(copy.mKeys.size(), 2u);
    // Compares the raw bytes of the keys, so value, handle, coefficient, flag and frame must all
    // come back bit for bit.
    EXPECT_EQ(std::memcmp(copy.mKeys.data(), track.mKeys.data(), 2 * 28), 0);
    EXPECT_FALSE(copy.mActive);
    EXPECT_FALSE(copy.mAwaitingFirstValue);
}

// Runs Lua text that defines global tables, which the tests then open as key frames. The fatal
// capture turns a load error into an exception.
class LuaKeys : public ::testing::Test {
protected:
    void run(const char* text) { ASSERT_EQ(luaL_dostring(script.getState(), text), 0); }
    LuaScript script;
    VX::test::ScopedFatalCapture fatal;
};

// The first frame decides whether the track takes part. Once the value is missing there, the track
// is inactive and ignores the 2 in the second frame, so no key is made.
TEST_F(LuaKeys, AFirstFrameWithoutTheValueMakesTheTrackInactive)
{
    run("first = { other = 1 }\nsecond = { value = 2 }");
    SceneNodeAnimation timeline(false);
    auto& track = Track<float>::create(timeline, "value");
    for (const char* frame : {"first", "second"}) {
        ASSERT_TRUE(script.openTable(frame));
        track.loadFromLua(script, 0);
        // Closes the table before the next round, since openTable looks up the following frame by
        // its global name.
        script.closeTable();
    }
    EXPECT_FALSE(track.mActive);
    EXPECT_TRUE(track.mKeys.empty());
}

// After a first key has been loaded the track expects the value in later frames too. The colour
// track reads the same second table without trouble, so it is the missing entry that is fatal, not
// the table.
TEST_F(LuaKeys, ALaterFrameWithoutTheValueIsFatal)
{
    run("first = { value = 2, colour = { 255, 0, 0, 128 } }\nsecond = { colour = { 1, 2, 3, 4 } }");
    SceneNodeAnimation timeline(false);
    auto& value = Track<float>::create(timeline, "value");
    auto& colour = Track<VX::Color>::create(timeline, "colour");
    ASSERT_TRUE(script.openTable("first"));
    value.loadFromLua(script, 0);
    colour.loadFromLua(script, 0);
    script.closeTable();
    ASSERT_EQ(value.mKeys.size(), 1u);
    EXPECT_EQ(value.mKeys[0].value, 2.0f);
    // A colour is a list of four numbers from 0 to 255 in the order red, green, blue, alpha.
    EXPECT_EQ(colour.mKeys[0].value, VX::Color::fromBytes(255, 0, 0, 128));

    ASSERT_TRUE(script.openTable("second"));
    colour.loadFromLua(script, 10);
    EXPECT_EQ(colour.mKeys.size(), 2u);
    try {
        value.loadFromLua(script, 10);
        // Reached only when no error was raised; FAIL leaves the test at once.
        FAIL() << "a missing later value must be fatal";
    } catch (const VX::test::FatalError& e) {
        EXPECT_NE(e.report.find("Failed to load animation parameter value"), std::string::npos);
        EXPECT_NE(e.report.find("scene_node_animation"), std::string::npos);
        EXPECT_NE(e.report.find("416"), std::string::npos);
    }
}

} // namespace
} // namespace AE
