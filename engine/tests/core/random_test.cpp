/*
 * Checks a per-thread 15-bit random generator and the float helpers beside it. The tests of random
 * values seed their own thread before drawing, so the expected numbers do not depend on the order
 * in which tests run.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Rand15, MatchesTheFifteenBitLinearCongruence)
{
    VX::seedRand15(1);
    // The well-known first outputs of this generator with seed 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int e : expected)
        EXPECT_EQ(VX::rand15(), e);

    VX::seedRand15(12345);
    int maximum = 0;
    for (int i = 0; i < 200000; ++i) {
        const int v = VX::rand15();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        maximum = std::max(maximum, v);
    }
    // 200000 draws over 32768 values should meet the top one about six times, so this shows that
    // the upper end is included.
    EXPECT_EQ(maximum, 32767);
}

TEST(Rand15, StateIsPerThread)
{
    VX::seedRand15(99);
    const int first = VX::rand15();
    int other = -1;
    std::thread t([&] { other = VX::rand15(); }); // a new thread starts from seed 1
    t.join();
    EXPECT_EQ(other, 41);
    VX::seedRand15(99);
    EXPECT_EQ(VX::rand15(), first);
}

TEST(RandomFloat, StaysInsideTheSpanAndEqualBoundsDoNotDraw)
{
    VX::seedRand15(7);
    for (int i = 0; i < 10000; ++i) {
        const float v = randomFloat(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
    }
    VX::seedRand15(5);
    EXPECT_EQ(VX::randomFloat(4.0f, 4.0f), 4.0f);
    EXPECT_EQ(VX::randomFloat(4.0f, 1.0f), 4.0f);
    const int next = VX::rand15();
    VX::seedRand15(5);
    EXPECT_EQ(VX::rand15(), next); // nothing was drawn above

    VX::seedRand15(1);
    // The first draw for seed 1 is 41, and 41 / 32767 * 32767 = 41: the draw is scaled by 32767,
    // so the upper bound can be reached.
    EXPECT_FLOAT_EQ(VX::randomFloat(0.0f, 32767.0f), 41.0f);
}

TEST(ClampFloat, MinimumAboveMaximumYieldsMaximum)
{
    EXPECT_EQ(clampFloat(5, 0, 10), 5);
    EXPECT_EQ(clampFloat(-1, 0, 10), 0);
    EXPECT_EQ(clampFloat(11, 0, 10), 10);
    EXPECT_EQ(clampFloat(5, 8, 2), 2);
}

} // namespace
