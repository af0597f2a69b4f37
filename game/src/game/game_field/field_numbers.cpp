/*
 * Parses numbers with std::from_chars, which ignores the locale, after handling blanks and the
 * sign by hand. Both integer parsers share one 64-bit reader and narrow its result to their own
 * range.
 */
#include "game/game_field/field_numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace FieldNumbers {
namespace {

const char* skipBlanks(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    return text;
}

// Sign and digits of an integer: false when none follow.
bool readInt64(const char* text, std::int64_t& out)
{
    text = skipBlanks(text);
    bool negative = false;
    // from_chars takes no plus sign, and no minus for an unsigned type, so the sign is consumed
    // here.
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), magnitude);
    if (end == text)
        return false;
    // On overflow from_chars leaves the magnitude at 0 though it consumed the digits, hence the
    // error test. Capping at the int64 maximum also keeps the negation below from overflowing.
    if (error == std::errc::result_out_of_range || magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        magnitude = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    out = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

} // namespace

float parseFloat(const char* text)
{
    text = skipBlanks(text);
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
    if (end == text)
        return 0.0f;
    if (error == std::errc::result_out_of_range)
        value = std::numeric_limits<float>::max();
    // from_chars also accepts "inf" and "nan" as numbers.
    if (!std::isfinite(value))
        return 0.0f;
    return negative ? -value : value;
}

std::int32_t parseInt(const char* text)
{
    std::int64_t value = 0;
    if (!readInt64(text, value))
        return 0;
    // For example, "-3000000000" fits 64 bits but becomes -2147483648 here.
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::uint32_t parseUnsigned(const char* text)
{
    std::int64_t value = 0;
    if (!readInt64(text, value))
        return 0;
    // Only the top is clamped: "5000000000" gives 4294967295, and "-1" reaches the same value by
    // wrapping in the cast.
    if (value > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

} // namespace FieldNumbers
