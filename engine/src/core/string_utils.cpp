/*
 * Formats text, converts between UTF-8 and UTF-16, and turns integers into decimal text and back.
 * Both conversions go through single code points: toWide decodes with decodeUtf8 and splits large
 * values into surrogate pairs, toNarrow joins the pairs and encodes with appendUtf8. The number
 * functions stream through the classic locale, so the process's global locale cannot change their
 * output.
 */
#include "core/string_utils.h"

#include <cstdio>
#include <locale>
#include <sstream>

namespace VX {

std::string formatStringV(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    buffer[0] = '\0';
    // vsnprintf always terminates, so output beyond 1095 characters is cut.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return std::string(buffer);
}

std::string formatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    return text;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i]; advances i. Overlong forms, surrogates and values above
// U+10FFFF are malformed and consume one byte.
char32_t decodeUtf8(const std::string& text, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra;
    char32_t cp;
    char32_t minimum;
    if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07, minimum = 0x10000;
    } else {
        // Stray continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up cannot start a sequence.
        ++i;
        return kReplacement;
    }
    // The last continuation byte sits at i + extra and must lie inside the text. A text ending in
    // E2 82 fails here, and 82 is then decoded by itself, giving two replacements.
    if (i + extra >= text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char d = byte(i + k);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (d & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

// Expects a code point up to 0x10FFFF that is no surrogate; toNarrow replaces unpaired surrogates
// before calling.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

template <class T>
std::string streamText(T value)
{
    std::ostringstream out;
    // A global locale with digit grouping could otherwise put separators into the number.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

} // namespace

WString toWide(const std::string& text)
{
    WString out;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = decodeUtf8(text, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits give D83D, the lower
            // ten DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string toNarrow(const WString& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // Only a high surrogate directly followed by a low one is joined, and then both units are
        // consumed. An unpaired one consumes just itself, so the unit after it is still examined.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

std::string intToString(int32_t value) { return streamText(value); }
std::string longToString(int32_t value) { return streamText(value); }
std::string unsignedToString(uint32_t value) { return streamText(value); }
std::string uint64ToString(uint64_t value) { return streamText(value); }

int32_t stringToInt(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    // Stays 0 for empty or blank text, where the stream stops before it stores anything.
    int32_t value = 0;
    // On overflow the stream stores the nearest extreme (and sets failbit, which is ignored).
    in >> value;
    return value;
}

} // namespace VX
