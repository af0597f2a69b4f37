#pragma once
// A packed colour: one 32-bit word, alpha in bits 24-31, red 16-23, green 8-15, blue 0-7 (in
// memory: blue, green, red, alpha). The same packing is the renderer's vertex colour.
// Channel arithmetic wraps mod 256 and never saturates.
#include <cstdint>

namespace VX {

struct Color {
    uint32_t argb = 0;

    constexpr Color() = default;
    constexpr explicit Color(uint32_t packed) : argb(packed) {}
    // Each float times 255, truncated toward zero, low 8 bits kept: 1.2 gives 50, -0.1 gives 231.
    // Not-a-number or values out of the int32 range give 0 for that channel.
    Color(float red, float green, float blue, float alpha);

    static Color fromFloats(float red, float green, float blue, float alpha) { return Color(red, green, blue, alpha); }
    // All four channels from one float.
    static Color fromScalar(float value) { return Color(value, value, value, value); }
    static constexpr Color fromBytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
    {
        return Color(uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue));
    }

    constexpr uint8_t a() const { return uint8_t(argb >> 24); }
    constexpr uint8_t r() const { return uint8_t(argb >> 16); }
    constexpr uint8_t g() const { return uint8_t(argb >> 8); }
    constexpr uint8_t b() const { return uint8_t(argb); }

    Color& operator+=(const Color& other);
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

Color operator+(const Color& a, const Color& b);
Color operator-(const Color& a, const Color& b);
// Integer quotient per channel; a zero divisor channel gives 0 instead of faulting.
Color operator/(const Color& a, const Color& b);
// Modulation: (a * b) / 255 per channel.
Color operator*(const Color& a, const Color& b);

} // namespace VX
