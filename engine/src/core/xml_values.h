// Number parsing shared by the XML readers, with the C library's rules (strtol, strtoul, strtod)
// in the C locale whatever the user's locale is. Leading white space and a sign are allowed,
// parsing stops at the first other character, and no digits give 0. Integers saturate at the
// 32-bit range instead of wrapping, as the 32-bit C library did.
#pragma once

#include <cstdint>

namespace VX::xml {

std::int32_t parseLong(const char* text);      // strtol, base 10
std::uint32_t parseUnsignedLong(const char* text);  // strtoul, base 10 ("-1" gives 4294967295)
double parseDouble(const char* text);          // strtod

// True when the first character is one of 1, t, T, y, Y.
bool parseBool(const char* text);

}  // namespace VX::xml
