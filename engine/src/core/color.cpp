/*
 * Packs float channels into one 32-bit word and does colour arithmetic on it channel by channel.
 */
#include "core/color.h"

#include <cmath>

namespace VX {
namespace {

uint32_t channelFromFloat(float value)
{
    const double scaled = double(value) * 255.0;
    // Tested before the cast, because converting an out-of-range double to int32_t is undefined.
    // The negated form also catches not-a-number, which fails both comparisons.
    if (!(scaled > -2147483649.0 && scaled < 2147483648.0))
        return 0;
    return uint32_t(int32_t(scaled)) & 0xFF;
}

template <class Op>
Color perChannel(const Color& a, const Color& b, Op op)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= (op((a.argb >> shift) & 0xFF, (b.argb >> shift) & 0xFF) & 0xFF) << shift;
    return Color(out);
}

} // namespace

Color::Color(float red, float green, float blue, float alpha)
    : argb(channelFromFloat(alpha) << 24 | channelFromFloat(red) << 16 | channelFromFloat(green) << 8 |
           channelFromFloat(blue))
{
}

Color& Color::operator+=(const Color& other)
{
    *this = *this + other;
    return *this;
}

Color operator+(const Color& a, const Color& b)
{
    return perChannel(a, b, [](uint32_t x, uint32_t y) { return x + y; });
}

Color operator-(const Color& a, const Color& b)
{
    return perChannel(a, b, [](uint32_t x, uint32_t y) { return x - y; });
}

Color operator/(const Color& a, const Color& b)
{
    return perChannel(a, b, [](uint32_t x, uint32_t y) { return y ? x / y : 0u; });
}

Color operator*(const Color& a, const Color& b)
{
    return perChannel(a, b, [](uint32_t x, uint32_t y) { return x * y / 255; });
}

} // namespace VX
