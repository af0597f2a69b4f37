/*
 * Fills VX::TextManager from XML and checks lookup by key, reload, refusal of bad input and the
 * digit grouping that uses the stored SEPARATOR text. The loading tests read the test media folder
 * and catch fatal errors through a throwing reporter. Number formatting takes no manager as an
 * argument, so its fixture only has to keep one alive, and the last test runs it with none.
 */
#include "text/text_manager.h"

#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/file_system.h"
#include "core/raise_error.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

struct Reported
{
    std::string text;
};

class TextManagerTest : public ::testing::Test
{
protected:
    TextManagerTest()
    {
        gDataRoot = VX_TEST_DATA_DIR "/media/";
        mConfig.load();
        mFiles.loadFileLocations();
        // Installed after the loads above, so an error during setup goes to the earlier reporter
        // and not out of this constructor as a Reported.
        mPrevious = VX::setErrorReporter([](const std::string&, const std::string& text) -> VX::ErrorReply {
            throw Reported{text};
        });
    }
    ~TextManagerTest() override { VX::setErrorReporter(mPrevious); }

    std::string text(const char* key) { return VX::toNarrow(mTexts.getText(key)); }

    VX::FileSystem mFiles;
    VX::ConfigManager mConfig;
    VX::TextManager mTexts;
    VX::ErrorReporter mPrevious;
};

TEST_F(TextManagerTest, LoadsStringsThenNumberedFilesUpToTheFirstGap)
{
    mTexts.loadLocalization();
    EXPECT_EQ(text("SHARED"), "from strings") << "strings_xml wins over the numbered files";
    EXPECT_EQ(text("ZERO"), "zero");
    EXPECT_EQ(text("TWO"), "!ERROR!") << "file 1 is missing, so file 2 is never read";
    EXPECT_EQ(text("GAME_TITLE"), "Tarnhex & co") << "CDATA counts as text";
    EXPECT_EQ(text(""), "no key") << "an entry without a key is stored under the empty key";
    EXPECT_EQ(text("EMPTY"), "");
    // U+1F600 does not fit one UTF-16 unit: 0x1F600 - 0x10000 = 0xF600 splits into D83D and DE00,
    // so the text is eight units long.
    EXPECT_EQ(mTexts.getText("WIDE"), u"Grüße \U0001F600") << "UTF-8 to UTF-16 with a surrogate pair";

    mTexts.loadLocalization();
    // The six are SHARED, ZERO, GAME_TITLE, the empty key, EMPTY and WIDE.
    EXPECT_EQ(mTexts.getTextCount(), 6u) << "loading again replaces everything";
}

TEST_F(TextManagerTest, MissingStringsFileIsLoggedAndTheNumberedFilesStillRead)
{
    // Changing the language after setup is enough, because it is looked up when a file is loaded.
    // With strings_xml missing, nothing claims SHARED first and the numbered file supplies it.
    mConfig.mCurrentLanguage = "yy";
    EXPECT_EQ(mTexts.loadStringsFile("strings_xml", "localization"), 1);
    mTexts.loadLocalization();
    EXPECT_EQ(text("SHARED"), "from strings0");
}

TEST_F(TextManagerTest, MissingKeyGivesTheErrorTextThatStaysValid)
{
    const VX::WString& missing = mTexts.getText("NOPE");
    EXPECT_EQ(missing, u"!ERROR!");
    mTexts.loadLocalization();
    // Comparing addresses shows that different missing keys share one error text, and that it
    // lives outside the table a reload replaces. A caller may therefore keep the reference.
    EXPECT_EQ(&mTexts.getText("ALSO_NOPE"), &missing);
}

TEST_F(TextManagerTest, MalformedXmlAndInvalidUtf8AreFatal)
{
    try {
        mTexts.loadStringsFile("broken_xml", "localization");
        FAIL() << "no fatal error";
    } catch (const Reported& r) {
        EXPECT_NE(r.text.find("Failed to parse XML"), std::string::npos);
        EXPECT_NE(r.text.find("text_manager"), std::string::npos);
        EXPECT_NE(r.text.find("48"), std::string::npos);
    }
    try {
        // This file gets past the parse check and fails at a later one, hence the different number
        // in the report.
        mTexts.loadStringsFile("overlong_xml", "localization");
        FAIL() << "no fatal error";
    } catch (const Reported& r) {
        EXPECT_NE(r.text.find("58"), std::string::npos);
    }
}

TEST_F(TextManagerTest, EveryKindOfInvalidUtf8IsRefused)
{
    const char* bad[] = {
        "\xc0\x80",         // overlong
        "\xe0\x80\xaf",     // overlong three-byte
        "\xed\xa0\x80",     // surrogate
        "\xf4\x90\x80\x80", // above U+10FFFF
        "\xe2\x82",         // truncated
        "\x80",             // stray continuation byte
        "\xff",             // invalid lead byte
    };
    for (const char* b : bad) {
        // The key and the tags are valid, so the refusal can only come from the bytes inside the
        // translate element.
        const std::string doc = std::string("<root><s><text>K</text><translate>") + b + "</translate></s></root>";
        EXPECT_THROW(mTexts.loadStrings(doc.data(), doc.size()), Reported) << doc;
    }
}

// A missing separator and an empty one are different cases: 1234567 stays "1234567" without the
// key, but becomes "1 234 567" when the key holds no text.
struct NumberCase
{
    const char* separatorDoc; // null: no SEPARATOR key
    std::int32_t value;
    const char* expected;
};

// The test framework builds a new fixture for each case, so a separator loaded by one case cannot
// leak into the next.
class FormatNumberTest : public ::testing::TestWithParam<NumberCase>
{
protected:
    VX::TextManager mTexts;
};

TEST_P(FormatNumberTest, GroupsDigitsInThrees)
{
    const NumberCase& c = GetParam();
    if (c.separatorDoc)
        mTexts.loadStrings(c.separatorDoc, std::strlen(c.separatorDoc));
    // The longest result, "-2,147,483,648", takes 14 characters and a terminator, so 15 of the 16
    // bytes.
    char buffer[16];
    // Filling the buffer first makes a missing terminator visible, because the comparison below
    // would run on into the x's.
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(VX::formatNumber(buffer, c.value), static_cast<std::int32_t>(std::strlen(c.expected)));
    EXPECT_STREQ(buffer, c.expected);
}

const char* kComma = "<root><s><text>SEPARATOR</text><translate>,</translate></s></root>";
const char* kEmpty = "<root><s><text>SEPARATOR</text><translate></translate></s></root>";

// The values sit at the edges of the grouping: 123456 must not start with a separator, the sign of
// -123 must not count as a digit, and INT_MIN has no positive counterpart in 32 bits, so it cannot
// simply be negated.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumberTest,
    ::testing::Values(NumberCase{kComma, 1234567, "1,234,567"}, NumberCase{kComma, 123, "123"},
                      NumberCase{kComma, 0, "0"}, NumberCase{kComma, 1000, "1,000"},
                      NumberCase{kComma, 123456, "123,456"}, NumberCase{kEmpty, 1234567, "1 234 567"},
                      NumberCase{nullptr, 1234567, "1234567"}, NumberCase{kComma, -1234567, "-1,234,567"},
                      NumberCase{kComma, -123, "-123"}, NumberCase{kComma, INT_MIN, "-2,147,483,648"},
                      NumberCase{kComma, INT_MAX, "2,147,483,647"}));

TEST(FormatNumber, NullBufferAndNoTextManager)
{
    EXPECT_EQ(VX::formatNumber(nullptr, 5), -1);
    char buffer[16];
    // With no manager alive the digits come out ungrouped, as with a missing key, and the result
    // is the length without the terminator.
    EXPECT_EQ(VX::formatNumber(buffer, 1234567), 7);
    EXPECT_STREQ(buffer, "1234567");
}

} // namespace
