/*
 * Turns attribute text into numbers and flags without reporting errors: unreadable text gives 0 or
 * false.
 */
#include "core/xml_values.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <locale.h>

namespace VX::xml {

namespace {

locale_t cLocale()
{
    // Created once, at the first call, and kept for the life of the process.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

std::int32_t parseLong(const char* text)
{
    const long long value = strtoll_l(text, nullptr, 10, cLocale());
    // Parsing in 64 bits makes the overflow visible: 3000000000 arrives whole and becomes
    // 2147483647.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

std::uint32_t parseUnsignedLong(const char* text)
{
    // strtoul negates a "-" value in unsigned arithmetic; the 32-bit range saturates.
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = *p == '-';
    // Without this test strtoull would accept a second sign or a space after the "-".
    if (negative && !(p[1] >= '0' && p[1] <= '9'))
        return 0;
    // The sign is applied after the range check: "-2" gives 4294967294, where a 64-bit negation
    // would saturate to 4294967295.
    const unsigned long long magnitude = strtoull_l(negative ? p + 1 : p, nullptr, 10, cLocale());
    if (magnitude > UINT32_MAX)
        return UINT32_MAX;
    const std::uint32_t value = static_cast<std::uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

double parseDouble(const char* text)
{
    return strtod_l(text, nullptr, cLocale());
}

bool parseBool(const char* text)
{
    // White space is not skipped, and empty text gives false.
    switch (text[0])
    {
    case '1':
    case 't':
    case 'T':
    case 'y':
    case 'Y':
        return true;
    default:
        return false;
    }
}

}  // namespace VX::xml
