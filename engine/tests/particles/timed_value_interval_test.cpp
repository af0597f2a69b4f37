#include "particles/timed_value_interval.h"

#include "core/random.h"
#include "core_capture.h"

#include <gtest/gtest.h>

namespace VX {
namespace {

FloatInterval lineOf(std::initializer_list<std::pair<int, float>> keys)
{
    FloatInterval curve;
    curve.mLinesCount = 1;
    for (auto [time, value] : keys)
        curve.addKey(0, time, value);
    return curve;
}

TEST(TimedValueInterval, LineInterpolatesAndHoldsEnds)
{
    struct Case {
        int time;
        float expected;
    };
    const Case cases[] = {{50, 15.0f}, {0, 10.0f}, {-20, 10.0f}, {100, 20.0f}, {250, 20.0f}, {25, 12.5f}};
    // Keys added in order and out of order read the same.
    for (const FloatInterval& curve : {lineOf({{0, 10.0f}, {100, 20.0f}}), lineOf({{100, 20.0f}, {0, 10.0f}})}) {
        for (const Case& c : cases)
            EXPECT_FLOAT_EQ(curve.getValue(c.time), c.expected) << "time " << c.time;
    }
}

TEST(TimedValueInterval, KeysOfEqualTimeStepAtThatTime)
{
    const FloatInterval curve = lineOf({{50, 1.0f}, {50, 3.0f}});
    EXPECT_FLOAT_EQ(curve.getValue(10), 1.0f);
    EXPECT_FLOAT_EQ(curve.getValue(49), 1.0f);
    EXPECT_FLOAT_EQ(curve.getValue(50), 3.0f);
    EXPECT_FLOAT_EQ(curve.getValue(90), 3.0f);
}

TEST(TimedValueInterval, EmptyAndSingleKeyLines)
{
    FloatInterval curve;
    curve.mLinesCount = 2;
    curve.addKey(1, 30, 7.0f);
    EXPECT_FLOAT_EQ(curve.getLineValue(0, 50), 0.0f);
    EXPECT_FLOAT_EQ(curve.getLineValue(1, 0), 7.0f);
    EXPECT_FLOAT_EQ(curve.getLineValue(1, 100), 7.0f);
}

TEST(TimedValueInterval, ValueIsMeanOfLinesUnlessSingleLine)
{
    FloatInterval curve;
    curve.mLinesCount = 2;
    curve.addKey(0, 0, 10.0f);
    curve.addKey(1, 0, 20.0f);
    EXPECT_FLOAT_EQ(curve.getValue(40), 15.0f);
    curve.mSingleLine = true;
    EXPECT_EQ(curve.getLinesCount(), 1);
    EXPECT_FLOAT_EQ(curve.getValue(40), 10.0f);
}

TEST(TimedValueInterval, ColourMeanAndBlendWorkOnChannels)
{
    ColorInterval curve;
    curve.mLinesCount = 2;
    curve.addKey(0, 0, Color::fromBytes(200, 0, 0, 255));
    curve.addKey(1, 0, Color::fromBytes(250, 0, 0, 255));
    EXPECT_EQ(curve.getValue(0).r(), 225); // no 8-bit wrap in the sum
    EXPECT_EQ(curve.getValue(0).a(), 255);

    ColorInterval ramp;
    ramp.mLinesCount = 1;
    ramp.addKey(0, 0, Color::fromBytes(0, 0, 0, 0));
    ramp.addKey(0, 100, Color::fromBytes(255, 255, 255, 255));
    // f = 0.5 -> both weights 127: 255 * 127 / 255 = 127.
    EXPECT_EQ(ramp.getValue(50), Color::fromBytes(127, 127, 127, 127));
    EXPECT_EQ(ramp.getValue(100), Color::fromBytes(255, 255, 255, 255));
}

TEST(TimedValueInterval, ResetLinesLaysFlatLinesFromTheMiddleDown)
{
    FloatInterval one(0.0f, 100.0f, 1);
    EXPECT_FLOAT_EQ(one.getLineValue(0, 0), 50.0f);
    EXPECT_FLOAT_EQ(one.getLineValue(0, 100), 50.0f);

    FloatInterval two(0.0f, 100.0f, 2);
    EXPECT_FLOAT_EQ(two.getLineValue(0, 30), 50.0f);
    EXPECT_FLOAT_EQ(two.getLineValue(1, 30), 0.0f);

    // A new emitter's particle colour: transparent black to opaque white lays a line at 127. Between
    // the keys the 8-bit weights truncate, so a flat colour line dips by a step or two.
    ColorInterval colour(Color::fromBytes(0, 0, 0, 0), Color::fromBytes(255, 255, 255, 255), 1);
    for (int t : {-5, 0, 100, 130})
        EXPECT_EQ(colour.getValue(t), Color::fromBytes(127, 127, 127, 127));
    EXPECT_EQ(colour.getValue(50), Color::fromBytes(126, 126, 126, 126));

    FloatInterval none(0.0f, 100.0f, 0);
    EXPECT_TRUE(none.mValues.empty());
}

TEST(TimedValueInterval, AddKeyGrowsLinesAndRejectsBadIndex)
{
    FloatInterval curve;
    curve.mLinesCount = 3;
    curve.addKey(2, 10, 4.0f);
    ASSERT_EQ(curve.mValues.size(), 3u);
    EXPECT_TRUE(curve.mValues[0].empty());
    EXPECT_EQ(curve.mValues[2].size(), 1u);

    test::ScopedFatalCapture fatal;
    EXPECT_THROW(curve.addKey(3, 0, 1.0f), test::FatalError);
    EXPECT_THROW(curve.getLineValue(3, 0), test::FatalError);
    EXPECT_THROW(curve.getLineValue(-1, 0), test::FatalError);
}

TEST(TimedValueInterval, CurveWithoutLinesReadsZero)
{
    // A curve missing from an effect file has no lines; reading it must not divide by zero.
    FloatInterval curve;
    EXPECT_EQ(curve.getValue(50), 0.0f);
    ColorInterval colour;
    EXPECT_EQ(colour.getValue(50), Color());
    // A stated count with the lines cleared reads the empty lines as zero.
    FloatInterval cleared(0.0f, 10.0f, 2);
    cleared.clearLines();
    EXPECT_EQ(cleared.getValue(50), 0.0f);
    EXPECT_FALSE(cleared.syncLinesCount());
    EXPECT_EQ(cleared.mLinesCount, 0);
}

TEST(TimedValueInterval, CopiesAreDeep)
{
    auto source = std::make_unique<FloatInterval>(lineOf({{0, 1.0f}, {100, 3.0f}}));
    source->mSingleLine = true;
    FloatInterval copy(*source);
    FloatInterval assigned(5.0f, 6.0f, 3);
    assigned = *source;
    source.reset();
    for (const FloatInterval* c : {&copy, &assigned}) {
        EXPECT_EQ(c->mLinesCount, 1);
        EXPECT_TRUE(c->mSingleLine);
        EXPECT_FLOAT_EQ(c->getValue(50), 2.0f);
    }
}

} // namespace
} // namespace VX

namespace VX {
namespace {

TEST(TimedValueInterval, ColourBlendIsTheChannelProductRule)
{
    // The blend (hi x G) + (lo x F), with F and G the weights as colours, written with Color's
    // own operators: the curve's inlined arithmetic must agree for every channel and weight.
    seedRand15(77);
    for (int i = 0; i < 2000; ++i) {
        const Color hi(uint32_t(rand15()) << 17 ^ uint32_t(rand15()) << 2 ^ uint32_t(rand15()));
        const Color lo(uint32_t(rand15()) << 17 ^ uint32_t(rand15()) << 2 ^ uint32_t(rand15()));
        const float f = float(rand15() % 101) / 100.0f;
        const float g = 1.0f - f;
        EXPECT_EQ(detail::blendKeys(hi, lo, f), hi * Color(g, g, g, g) + lo * Color(f, f, f, f));
    }
}

} // namespace
} // namespace VX
