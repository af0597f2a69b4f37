/*
 * Pins down the text helpers: printf-style formatting with a length cap, conversion between UTF-8
 * and UTF-16, and number text that does not depend on the global locale. The inputs lean towards
 * the edges, such as truncated sequences, embedded NULs and values beyond int32.
 */
#include "core/string_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <locale>
#include <sstream>

namespace {

TEST(FormatString, FormatsAndCutsAt1095Characters)
{
    EXPECT_EQ(VX::formatString("%s=%i %.2f", "x", -5, 1.5), "x=-5 1.50");
    const std::string big(2000, 'q');
    const std::string cut = VX::formatString("%s", big.c_str());
    EXPECT_EQ(cut, big.substr(0, 1095));
    const std::string exact(1095, 'z');
    EXPECT_EQ(VX::formatString("%s", exact.c_str()), exact);
    // 1096 characters are asked for, so the exclamation mark is the one cut off.
    EXPECT_EQ(VX::formatString("%s!", exact.c_str()), exact);
    // The text ends at the first NUL produced.
    EXPECT_EQ(VX::formatString("ab%cdef", 0), "ab");
    EXPECT_EQ(VX::formatString("%s", ""), "");
}

TEST(TextConversion, Utf8AndUtf16RoundTrip)
{
    // The last character takes four bytes in UTF-8 and a surrogate pair in UTF-16, so both
    // multi-unit forms are covered.
    const std::string narrow = "Ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // A b é € 😀
    const VX::WString wide = u"Ab\u00E9\u20AC\U0001F600";
    EXPECT_EQ(VX::toWide(narrow), wide);
    EXPECT_EQ(VX::toNarrow(wide), narrow);
    EXPECT_EQ(VX::toWide(""), u"");
    EXPECT_EQ(VX::toNarrow(u""), "");
    // Embedded NULs are converted too.
    EXPECT_EQ(VX::toWide(std::string("a\0b", 3)), VX::WString(u"a\0b", 3));
    EXPECT_EQ(VX::toNarrow(VX::WString(u"a\0b", 3)), std::string("a\0b", 3));
}

TEST(TextConversion, MalformedInputBecomesReplacementCharacters)
{
    struct Case {
        std::string narrow;
        VX::WString wide;
    };
    // Each rejected byte yields its own U+FFFD, so the truncated two-byte sequence gives two and
    // the encoded surrogate three, and the valid letter after them is kept. The split literal in
    // the first row keeps the letter b out of the hex escape.
    const Case cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},          // invalid lead byte
        {"a\xC3", u"a\uFFFD"},               // truncated sequence at the end
        {"\xE2\x82" "x", u"\uFFFD\uFFFDx"},  // truncated in the middle
        {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(VX::toWide(c.narrow), c.wide) << c.narrow;
    // A high surrogate without its low half, and a low one without its high half, each become
    // U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(VX::toNarrow(VX::WString(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(VX::toNarrow(u"x" + VX::WString(1, char16_t(0xDC00))), "x\xEF\xBF\xBD");
}

TEST(NumberText, DecimalTextInTheCLocaleWhateverTheUserLocale)
{
    // A global locale with grouping and a comma must not leak into the conversions.
    struct Grouping : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        // The character with the value 3, which means groups of three digits, not the digit 3.
        std::string do_grouping() const override { return "\3"; }
    };
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
    // A stream takes the global locale when it is constructed, so it must be created after the
    // switch.
    std::ostringstream grouped;
    grouped << 1234567;
    ASSERT_EQ(grouped.str(), "1.234.567"); // the trap is armed
    EXPECT_EQ(VX::intToString(-1234567), "-1234567");
    EXPECT_EQ(VX::longToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(VX::unsignedToString(4294967295u), "4294967295");
    EXPECT_EQ(VX::uint64ToString(18446744073709551615ull), "18446744073709551615");
    EXPECT_EQ(VX::stringToInt("1234567"), 1234567);
    std::locale::global(previous);
}

TEST(NumberText, StringToIntTable)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"12abc", 12},        {" -7", -7},         {"abc", 0},           {"", 0},
        {"\t\n 42", 42},      {"+5", 5},           {"3.9", 3},           {"- 4", 0},
        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
        // Beyond int32: the nearest extreme.
        {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VX::stringToInt(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
