#pragma once
// Numbers of level files and saves, read in the C locale whatever the user's locale is: leading
// blanks and a sign are accepted, reading stops at the first character that does not fit, and a
// text without a number gives 0 (as strtol/strtod would).
#include <cstdint>

namespace FieldNumbers {

// Not-a-number and infinite texts read as 0, so that a position is always finite.
float parseFloat(const char* text);
// Clamped to the int32 range.
std::int32_t parseInt(const char* text);
// Values past the unsigned 32-bit range are clamped; a negative text wraps as strtoul would.
std::uint32_t parseUnsigned(const char* text);

// A coordinate in cell units truncated toward zero to its cell number. Values far outside any
// grid (and non-finite ones) give a number outside every grid instead of overflowing.
inline int cellOf(float value)
{
    return value > -1.0e6f && value < 1.0e6f ? static_cast<int>(value) : -1000000;
}

} // namespace FieldNumbers
