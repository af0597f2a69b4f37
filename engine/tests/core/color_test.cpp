/*
 * Checks a packed four-channel colour: arithmetic per channel, byte layout and conversion from
 * floats. The table test sends its operators through apply() and places the operands in one
 * channel after another, while the other tests compare whole colours, so a carry into a
 * neighbouring channel shows up. The expected numbers fix wrap-around for sums and differences,
 * and zero as the result of dividing by zero.
 */
#include "core/color.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using VX::Color;

struct ChannelCase {
    const char* op;
    uint8_t a, b, expected;
};

// The first character picks the operator, so "=" stands for +=. Both colours come by value, so +=
// changes only the local copy.
Color apply(const char* op, Color a, Color b)
{
    switch (op[0]) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return a / b;
    case '=': return a += b;
    }
    return Color();
}

// Every case runs on each channel alone, with the other channels holding values that must not leak.
TEST(Color, ChannelTable)
{
    const ChannelCase cases[] = {
        {"+", 200, 100, 44}, {"=", 200, 100, 44}, {"+", 255, 1, 0},     {"-", 10, 20, 246},
        {"-", 20, 10, 10},   {"*", 77, 255, 77},  {"*", 77, 0, 0},      {"*", 128, 128, 64},
        {"*", 255, 255, 255}, {"/", 200, 3, 66},  {"/", 255, 255, 1},   {"/", 200, 0, 0},
    };
    for (const ChannelCase& c : cases) {
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t mask = 0xFFu << shift;
            // Clears the tested channel, then inserts the case's value: with shift 8 and a = 200,
            // 0x01020304 becomes 0x0102C804.
            const Color a((0x01020304u & ~mask) | uint32_t(c.a) << shift);
            const Color b((0x01010101u & ~mask) | uint32_t(c.b) << shift);
            const Color result = apply(c.op, a, b);
            EXPECT_EQ((result.argb >> shift) & 0xFF, c.expected)
                << int(c.a) << ' ' << c.op << ' ' << int(c.b) << " at bit " << shift;
        }
    }
}

TEST(Color, NeighbourChannelsAreUntouched)
{
    const Color a = Color::fromBytes(200, 10, 128, 255);
    const Color b = Color::fromBytes(100, 20, 128, 0);
    EXPECT_EQ(a + b, Color::fromBytes(44, 30, 0, 255));
    EXPECT_EQ(a - b, Color::fromBytes(100, 246, 0, 255));
    // Products are scaled by 255 and truncated: 200 * 100 / 255 = 78.4 gives 78, and 10 * 20 / 255
    // gives 0.
    EXPECT_EQ(a * b, Color::fromBytes(78, 0, 64, 0));
    EXPECT_EQ(a / b, Color::fromBytes(2, 0, 1, 0));
    Color c = a;
    c += b;
    EXPECT_EQ(c, a + b);
}

TEST(Color, PackingAndFromFloats)
{
    const Color c = Color::fromBytes(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.argb, 0x44112233u);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&c.argb);
    EXPECT_EQ(bytes[0], 0x33); // blue first in memory
    EXPECT_EQ(bytes[3], 0x44);
    EXPECT_EQ(sizeof(Color), 4u);

    // 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f, 1.0f), Color::fromBytes(255, 127, 0, 255));
    // Not clamped: 1.2 wraps to 50 and -0.1 to 231.
    EXPECT_EQ(Color(1.2f, -0.1f, 0.0f, 0.0f), Color::fromBytes(50, 231, 0, 0));
    // 1 counts as full intensity here, not as the byte value 1.
    EXPECT_EQ(Color(0, 0, 0, 1), Color(0xFF000000u));
    EXPECT_EQ(Color::fromScalar(0.5f), Color(0x7F7F7F7Fu));
    EXPECT_EQ(Color::fromFloats(0.2f, 0.4f, 0.6f, 0.8f), Color(0.2f, 0.4f, 0.6f, 0.8f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Color(nan, 1e20f, -1e20f, 1.0f), Color(0xFF000000u)); // no undefined conversion
}

} // namespace
