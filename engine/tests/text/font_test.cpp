/*
 * Builds glyph tables for VX::Font and lays out text with them, first from records made in memory,
 * then from font scripts in the test data folder. A reporter that throws turns a fatal error into
 * an exception, so a refused table or script ends in a catch block. The loading tests inherit that
 * reporter and add the file system, configuration and managers that must be alive before a script
 * is loaded.
 */
#include "text/font.h"

#include "core/raise_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Reported
{
    std::string text;
};

class FontTest : public ::testing::Test
{
protected:
    FontTest()
    {
        // The lambda leaves by throwing, so the call that raised the error is unwound and nothing
        // after it runs. The earlier reporter is kept because the destructor has to put it back
        // for later tests.
        mPrevious = VX::setErrorReporter([](const std::string&, const std::string& text) -> VX::ErrorReply {
            throw Reported{text};
        });
    }
    ~FontTest() override { VX::setErrorReporter(mPrevious); }

    static std::vector<VX::Font::GlyphRecord> codes(std::initializer_list<int> list)
    {
        std::vector<VX::Font::GlyphRecord> r;
        float x = 0;
        for (int c : list) {
            // The width depends on the code, so a mixed-up glyph shows in the advances: 48 gives
            // 10, 49 gives 11 and 50 gives 12.
            r.push_back({x, 2.0f, 10.0f + static_cast<float>(c % 3), 16.0f, c});
            x += 20;
        }
        return r;
    }

    VX::Font mFont;
    VX::ErrorReporter mPrevious;
};

TEST_F(FontTest, PrintableAsciiGivesNinetyFiveGlyphsAndSkipsBytesOutside)
{
    std::vector<VX::Font::GlyphRecord> r;
    for (int c = 32; c <= 126; ++c)
        r.push_back({0, 0, 8, 16, c});
    mFont.buildGlyphs(r);
    EXPECT_EQ(mFont.getFirstCode(), 32);
    EXPECT_EQ(mFont.getLastCode(), 126);
    EXPECT_EQ(mFont.getGlyphCount(), 95u);
    // Byte 20: (20 - 32) mod 256 = 244, not below 95.
    const auto placed = mFont.layoutText(std::string("A\x14" "B"), 1.0f);
    ASSERT_EQ(placed.size(), 2u);
    // A glyph index is the code less the first code: 'A' is 65, so 65 - 32 = 33, and 'B' is 34.
    EXPECT_EQ(placed[0].glyph, 'A' - 32u);
    EXPECT_EQ(placed[1].glyph, 'B' - 32u);
    EXPECT_FLOAT_EQ(placed[1].advance, 8.0f) << "a skipped byte advances nothing";
}

TEST_F(FontTest, CodesMustRunUpward)
{
    try {
        mFont.buildGlyphs(codes({48, 50, 49}));
        FAIL() << "no fatal error";
    } catch (const Reported& r) {
        EXPECT_NE(r.text.find("font"), std::string::npos);
        EXPECT_NE(r.text.find("76"), std::string::npos);
    }
    EXPECT_THROW(mFont.buildGlyphs(codes({50, 48})), Reported);
    // Two records are enough to ask for 1,000,001 slots, since the table spans the whole code
    // range.
    EXPECT_THROW(mFont.buildGlyphs(codes({0, 1000000})), Reported) << "an absurd table";
}

TEST_F(FontTest, GapsDrawNothingAndDoNotAdvance)
{
    mFont.buildGlyphs(codes({48, 50}));
    EXPECT_EQ(mFont.getGlyphCount(), 3u);
    // The table has a slot for 48, 49 and 50. A filled slot's mark is its own index, and -1 marks
    // the gap at 49.
    EXPECT_EQ(mFont.getGlyph(0).mark, 0);
    EXPECT_EQ(mFont.getGlyph(1).mark, -1);
    EXPECT_EQ(mFont.getGlyph(2).mark, 2);
    const auto placed = mFont.layoutText("010", 1.0f);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FLOAT_EQ(placed[1].advance, 10.0f);
}

TEST_F(FontTest, AdvanceFactorScalesTheWidths)
{
    mFont.buildGlyphs(codes({48, 49}));
    const auto placed = mFont.layoutText("0101", 0.5f);
    ASSERT_EQ(placed.size(), 4u);
    // Widths 10 and 11: the pen moves by half of each.
    EXPECT_FLOAT_EQ(placed[1].advance, 5.0f);
    // The advance is the pen position where a glyph starts: 0, then 5, then 5 + 5.5, then 10.5 +
    // 5.
    EXPECT_FLOAT_EQ(placed[2].advance, 10.5f);
    EXPECT_FLOAT_EQ(placed[3].advance, 15.5f);
}

TEST_F(FontTest, EmptyListLeavesAFontWithoutGlyphs)
{
    mFont.buildGlyphs({});
    EXPECT_EQ(mFont.getGlyphCount(), 0u);
    EXPECT_TRUE(mFont.layoutText("abc", 1.0f).empty());
}

} // namespace

#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/file_system.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"

namespace {

class FontLoadTest : public FontTest
{
protected:
    FontLoadTest()
    {
        // The base constructor has already installed the throwing reporter. The root is set before
        // the two loads below, which read from it.
        gDataRoot = VX_TEST_DATA_DIR "/media/";
        mConfig.load();
        mFiles.loadFileLocations();
    }
    VX::FileSystem mFiles;
    VX::ConfigManager mConfig;
    VX::TextureManager mTextures;
    VX::SpriteManager<VX::Sprite> mSprites;
};

TEST_F(FontLoadTest, ReadsTheValidEntriesOfTheScript)
{
    mFont.load("good_fnt");
    EXPECT_EQ(mFont.getName(), "good_fnt");
    EXPECT_EQ(mSprites.getSpriteCount(), 1u) << "the font's sprite belongs to the sprite manager";
    // 65 and 67 are valid; the numeric text "68" counts as a number, as Lua reads it.
    EXPECT_EQ(mFont.getFirstCode(), 65);
    EXPECT_EQ(mFont.getLastCode(), 68);
    EXPECT_EQ(mFont.getGlyph(0).mark, 0);
    EXPECT_EQ(mFont.getGlyph(1).mark, -1);
    EXPECT_EQ(mFont.getGlyph(2).mark, 2);
    // Slots count from code 65, so slot 2 is code 67 and slot 3 is the entry written as "68".
    EXPECT_FLOAT_EQ(mFont.getGlyph(2).w, 7.0f);
    EXPECT_FLOAT_EQ(mFont.getGlyph(3).h, 4.0f);
}

TEST_F(FontLoadTest, ANumberIsAcceptedAsTheImage)
{
    mFont.load("numeric_image_fnt");
    EXPECT_EQ(mFont.getGlyphCount(), 1u);
}

TEST_F(FontLoadTest, MalformedScriptsAreFatal)
{
    const struct
    {
        const char* name;
        const char* line;
    } cases[] = {{"missing_fnt", "29"}, {"broken_fnt", "29"}, {"no_image_fnt", "36"}, {"no_list_fnt", "65"}};
    for (const auto& c : cases) {
        VX::Font font;
        try {
            font.load(c.name);
            // Records the failure without leaving the test, so the remaining scripts are still
            // tried.
            ADD_FAILURE() << c.name << ": no fatal error";
        } catch (const Reported& r) {
            EXPECT_NE(r.text.find(std::string("Line:\n  ") + c.line), std::string::npos) << c.name << "\n" << r.text;
        }
    }
}

} // namespace
