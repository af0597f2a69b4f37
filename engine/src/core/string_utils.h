#pragma once
// Text helpers: printf-style formatting, UTF-8 <-> UTF-16 conversion, numbers <-> decimal text.
// Narrow text is UTF-8, wide text is UTF-16 (WString); numbers use the C locale.
// All functions are reentrant and may be called from any thread.
#include <cstdarg>
#include <cstdint>
#include <string>

namespace VX {

using WString = std::u16string;

// printf semantics into a 1096-byte buffer: the result holds at most 1095 characters, longer
// output is cut. The text ends at the first NUL the formatting produced.
inline constexpr std::size_t kFormatBufferSize = 1096;
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list args);

// UTF-8 to UTF-16 and back. The whole input is converted, embedded NULs included. Malformed
// sequences (and unpaired surrogates) become U+FFFD; nothing fails.
WString toWide(const std::string& text);
std::string toNarrow(const WString& text);

std::string intToString(int32_t value);
std::string longToString(int32_t value);
std::string unsignedToString(uint32_t value);
std::string uint64ToString(uint64_t value);

// One int32 as a formatted stream read: leading white space skipped, trailing characters ignored,
// 0 when no number can be read. Beyond the int32 range the nearest extreme is returned.
int32_t stringToInt(const std::string& text);

} // namespace VX
