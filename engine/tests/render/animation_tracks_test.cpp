/*
 * Checks the layer below the timeline: the colour blending functions and a single
 * Animation::Container, with no Animation to drive it. Tests fill mKeys directly, bind variables
 * and call evaluate with the current key index, the next key index and the fraction between them,
 * which is what a timeline would work out from its time. The rest covers how keys are inserted,
 * removed, cloned and accepted while loading, including the rule that a missing first key turns a
 * track off while a later gap is fatal.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "animation_test_helpers.h"
#include "render/animation.h"

namespace {

using VX::Animation;
using VX::Color;
using VX::Rect;
using Vec = VX::Vector2<float>;

// Puts the same byte in all four channels, alpha included, so one comparison checks the arithmetic
// of each channel.
Color gray(uint8_t v) { return Color::fromBytes(v, v, v, v); }

// Writes the keys straight into mKeys, so neither acceptKey nor insertKey takes part. Callers work
// through a reference to the track and must keep the returned pointer in scope.
template <class T> std::unique_ptr<Animation::Container<T>> trackWithKeys(std::initializer_list<T> keys) {
    auto track = std::make_unique<Animation::Container<T>>("t");
    track->mKeys = keys;
    return track;
}

// ---- colour arithmetic ----

TEST(AnimationColorBlend, MidpointTruncatesTowardZeroAndStaysBetweenItsValues) {
    struct Case {
        uint8_t a, b, expected;
    };
    // The expected values are those of a + (b - a) * 127 / 255 with the division cut toward zero.
    // From 200 to 100 that is 200 - 49 = 151, and from 100 to 200 it is 100 + 49 = 149, so the
    // order of the arguments matters.
    const Case cases[] = {{200, 100, 151}, {100, 200, 149}, {0, 255, 127}, {255, 0, 128},
                          {7, 7, 7},       {0, 1, 0},       {1, 0, 1}};
    for (const Case& c : cases) {
        const Color mid = VX::midpointColor(gray(c.a), gray(c.b));
        EXPECT_EQ(mid, gray(c.expected)) << int(c.a) << " to " << int(c.b);
    }
    // Channels are independent.
    const Color mid = VX::midpointColor(Color::fromBytes(200, 100, 0, 255),
                                        Color::fromBytes(100, 200, 255, 0));
    EXPECT_EQ(mid, Color::fromBytes(151, 149, 127, 128));
}

TEST(AnimationColorBlend, LinearHitsItsEndsAndUsesEightBitFactors) {
    const Color a = Color::fromBytes(10, 200, 30, 255);
    const Color b = Color::fromBytes(250, 0, 90, 128);
    EXPECT_EQ(VX::interpolateLinearColor(a, b, 0.0f), a);
    EXPECT_EQ(VX::interpolateLinearColor(a, b, 1.0f), b);
    // t = 0.5: both factors are 127, so 200 and 0 give 200 * 127 / 255 = 99.
    const Color half = VX::interpolateLinearColor(a, b, 0.5f);
    EXPECT_EQ(half.g(), 99);
    // Each product is cut before the sum: 4 + 124 = 128. Dividing the sum once, 260 * 127 / 255,
    // would give 129.
    EXPECT_EQ(half.r(), 10 * 127 / 255 + 250 * 127 / 255);
}

TEST(AnimationColorBlend, FactorsOutsideZeroToOneDoNotWrap) {
    const Color a = gray(40);
    const Color b = gray(240);
    // 1.5 * 255 would wrap to 126 as an 8-bit factor; clamped, it is the end colour.
    EXPECT_EQ(VX::interpolateLinearColor(a, b, 1.5f), b);
    // A negative fraction is clamped to 0 and gives the start colour.
    EXPECT_EQ(VX::interpolateLinearColor(a, b, -0.5f), a);
    EXPECT_EQ(VX::interpolateQuadraticColor(a, gray(90), b, 2.0f),
              VX::interpolateQuadraticColor(a, gray(90), b, 1.0f));
}

TEST(AnimationColorBlend, QuadraticOfEqualColoursStaysNearThatColour) {
    for (uint8_t v : {0, 1, 100, 128, 254, 255}) {
        for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f}) {
            // The weights at t = 0.5 are 0.25, 0.5 and 0.25, which cut to 8 bits are 63, 127 and
            // 63. They add up to 253 and not 255, so some loss is expected even when the three
            // colours are equal.
            const Color c = VX::interpolateQuadraticColor(gray(v), gray(v), gray(v), t);
            // Truncated factors and products lose up to 7 units but never overshoot or wrap.
            EXPECT_LE(c.r(), v) << int(v) << " at " << t;
            // The 7 is added on the left, where the sum is an int and can't wrap; v - 7 would be
            // negative for 0 and 1.
            EXPECT_GE(c.r() + 7, v) << int(v) << " at " << t;
        }
    }
}

// ---- evaluation ----

TEST(AnimationTrack, SmoothFloatFollowsTheCurveThroughKeyMidpoints) {
    auto trackPtr = trackWithKeys<float>({0.0f, 10.0f, 20.0f});
    auto& track = *trackPtr;
    track.mSmooth = true;
    float out = -1.0f;
    track.bindVariable(&out);
    struct Case {
        unsigned i, n;
        float t, expected;
    };
    // Frame 0 is a quadratic curve from key 0 over mid(0, 10) = 5 to mid(5, 15) = 10. Frames meet
    // at such midpoints, which keeps the curve continuous from one to the next.
    const Case cases[] = {
        {0, 1, 0.0f, 0.0f},   // starts at the first key
        {0, 1, 1.0f, 10.0f},  // P2 = mid(5, 15)
        {1, 2, 0.0f, 10.0f},  // next frame starts where the last one ended
        {1, 2, 1.0f, 20.0f},  // ends at the last key
        {0, 1, 0.5f, 0.25f * 0 + 0.5f * 5 + 0.25f * 10},
    };
    for (const Case& c : cases) {
        track.evaluate(c.i, c.n, c.t);
        EXPECT_FLOAT_EQ(out, c.expected) << c.i << "->" << c.n << " at " << c.t;
    }
}

// With two keys there is no third one to form the next midpoint, so mSmooth is ignored and the
// blend is linear: 0.25 * 10 = 2.5 and 0.25 * 20 = 5.
TEST(AnimationTrack, SmoothingNeedsThreeKeys) {
    auto trackPtr = trackWithKeys<Vec>({{0, 0}, {10, 20}});
    auto& track = *trackPtr;
    track.mSmooth = true;
    Vec out;
    track.bindVariable(&out);
    track.evaluate(0, 1, 0.25f);
    EXPECT_FLOAT_EQ(out.x, 2.5f);
    EXPECT_FLOAT_EQ(out.y, 5.0f);
}

TEST(AnimationTrack, SmoothColourCurveUsesEightBitMidpoints) {
    // Exact averages would give mid(150, 50) = 100 here; the truncating 8-bit midpoints give 102,
    // so colours can't share the float result.
    auto trackPtr = trackWithKeys<Color>({gray(200), gray(100), gray(0)});
    auto& track = *trackPtr;
    track.mSmooth = true;
    Color out;
    track.bindVariable(&out);
    track.evaluate(0, 1, 1.0f);
    // P2 = mid(mid(200, 100), mid(100, 0)) = mid(151, 51) = 102; the factor 255 keeps it.
    EXPECT_EQ(out, gray(102));
}

TEST(AnimationTrack, SteppingTrackHoldsTheCurrentKey) {
    auto trackPtr = trackWithKeys<Rect>({{0, 0, 10, 10}, {10, 0, 20, 10}});
    auto& track = *trackPtr;
    track.mInterpolate = false;
    Rect out;
    track.bindVariable(&out);
    // Even at 0.999 the next key must not show; a stepping track changes only when the current
    // index does.
    for (float t : {0.0f, 0.5f, 0.999f}) {
        track.evaluate(0, 1, t);
        EXPECT_EQ(out, Rect(0, 0, 10, 10)) << t;
    }
}

TEST(AnimationTrack, LastFrameShowsTheLastKeyForAnyFraction) {
    auto floatsPtr = trackWithKeys<float>({1.0f, 0.1f});
    auto& floats = *floatsPtr;
    float f = 0.0f;
    floats.bindVariable(&f);
    auto colorsPtr = trackWithKeys<Color>({gray(10), gray(200)});
    auto& colors = *colorsPtr;
    Color c;
    colors.bindVariable(&c);
    // Current and next index are both 1, so there is nothing to blend. The float check is exact
    // because 0.1 * (1 - t) + 0.1 * t may differ from 0.1 in its last bit, so the key has to be
    // copied.
    for (float t : {0.0f, 0.3f, 1.0f, -2.5f, 7.0f}) {
        floats.evaluate(1, 1, t);
        colors.evaluate(1, 1, t);
        EXPECT_EQ(f, 0.1f) << t;
        EXPECT_EQ(c, gray(200)) << t;
    }
}

TEST(AnimationTrack, EveryBoundVariableReceivesTheValue) {
    auto trackPtr = trackWithKeys<Color>({gray(0), gray(255)});
    auto& track = *trackPtr;
    Color vertices[4];
    for (Color& v : vertices) track.bindVariable(&v);
    track.evaluate(0, 1, 1.0f);
    for (const Color& v : vertices) EXPECT_EQ(v, gray(255));
}

TEST(AnimationTrack, TrackWithFewerKeysThanFramesStaysOnItsLastKey) {
    auto trackPtr = trackWithKeys<float>({4.0f});
    auto& track = *trackPtr;
    float out = 0.0f;
    track.bindVariable(&out);
    // Index 2 is past the single key, so the last key is used instead of reading out of bounds.
    track.evaluate(2, 3, 0.5f);
    EXPECT_EQ(out, 4.0f);
    Animation::Container<float> empty("e");
    // A track without keys has nothing to show and leaves its variables alone, so the 9 must
    // survive.
    out = 9.0f;
    empty.bindVariable(&out);
    empty.evaluate(0, 0, 1.0f);
    EXPECT_EQ(out, 9.0f);
}

// ---- keys ----

TEST(AnimationTrack, InsertKey) {
    struct Case {
        std::vector<float> before;
        int index;
        std::vector<float> after;
    };
    // The key at the index is duplicated right behind itself, and -1 means the last key. An empty
    // track gets a zero key whatever the index, so emptiness is tested before the range.
    const Case cases[] = {
        {{1, 2}, 0, {1, 1, 2}},
        {{1, 2}, 1, {1, 2, 2}},
        {{1, 2}, -1, {1, 2, 2}},
        {{}, -1, {0}},
        {{}, 3, {0}},
        {{1, 2}, 2, {1, 2}},  // out of range: nothing to copy
    };
    for (const Case& c : cases) {
        Animation::Container<float> track("t");
        track.mKeys = c.before;
        track.insertKey(c.index);
        EXPECT_EQ(track.mKeys, c.after) << "index " << c.index;
    }
    Animation::Container<Color> colors("c");
    colors.insertKey(-1);
    EXPECT_EQ(colors.mKeys.at(0), Color(0u));  // transparent black
}

TEST(AnimationTrack, RemoveKeyIgnoresIndexesPastTheEnd) {
    auto trackPtr = trackWithKeys<float>({1, 2, 3});
    auto& track = *trackPtr;
    // Index 3 equals the size, the first one out of range, and changes nothing.
    track.removeKey(3);
    EXPECT_EQ(track.mKeys, (std::vector<float>{1, 2, 3}));
    track.removeKey(1);
    EXPECT_EQ(track.mKeys, (std::vector<float>{1, 3}));
}

TEST(AnimationTrack, CloneKeepsKeysAndFlagsButNoVariables) {
    auto trackPtr = trackWithKeys<float>({1, 2, 3});
    auto& track = *trackPtr;
    track.mSmooth = true;
    track.mInterpolate = false;
    track.mEnabled = false;
    track.mFirstKeyPending = false;
    float bound = 0.0f;
    track.bindVariable(&bound);
    auto copy = track.clone();
    // The cast to a reference throws if clone returns a container of another key type.
    auto& typed = dynamic_cast<Animation::Container<float>&>(*copy);
    EXPECT_EQ(typed.getName(), "t");
    EXPECT_EQ(typed.mKeys, track.mKeys);
    EXPECT_TRUE(typed.mSmooth);
    EXPECT_FALSE(typed.mInterpolate);
    EXPECT_FALSE(typed.mEnabled);
    EXPECT_FALSE(typed.mFirstKeyPending);
    // The clone took over mEnabled = false, and a disabled track writes nothing anyway. Only after
    // enabling it does the unchanged `bound` show that no variable was copied.
    typed.mEnabled = true;
    typed.evaluate(2, 2, 1.0f);
    EXPECT_EQ(bound, 0.0f);
}

TEST(AnimationTrack, FirstMissingKeyDisablesQuietlyForGood) {
    Animation::Container<float> track("angle");
    track.acceptKey(false, 0.0f);
    EXPECT_FALSE(track.mEnabled);
    EXPECT_FALSE(track.mFirstKeyPending);
    track.acceptKey(true, 5.0f);  // later frames are ignored, even when they carry the value
    track.acceptKey(false, 0.0f);
    EXPECT_TRUE(track.mKeys.empty());
    float out = 3.0f;
    track.bindVariable(&out);
    // Gives the track a key, so that the untouched `out` is due to the track being disabled and
    // not to its having no keys.
    track.insertKey(-1);
    track.evaluate(0, 0, 1.0f);
    EXPECT_EQ(out, 3.0f);
}

TEST(AnimationTrack, LaterMissingKeyIsFatal) {
    VX::test::ScopedFatalCapture fatal;
    Animation::Container<Vec> track("pos");
    track.acceptKey(true, {1, 2});
    track.acceptKey(true, {3, 4});
    // Once a first key has been accepted, a gap would shift later keys to the wrong frames, so it
    // is fatal. The two keys already loaded stay.
    const std::string report = fatalReportOf([&] { track.acceptKey(false, {}); });
    EXPECT_TRUE(reportHasDescription(report, "Failed to load animation parameter pos")) << report;
    EXPECT_EQ(track.mKeys.size(), 2u);
}

} // namespace
