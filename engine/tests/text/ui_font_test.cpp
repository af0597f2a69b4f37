/*
 * Checks how UIFont loads scripts, maps characters to glyphs, breaks lines, measures text, snaps
 * positions and picks a texture level, without drawing. A test adds its scripts first, then calls
 * start(), then asks mFonts for the font by name, since the started file system covers the files
 * added so far. The shared test font goes through the font() helper, and most expected sizes
 * follow from its glyphs: "a" is 10 wide, "b" 12, and a line is 20 high.
 */
#include "text/ui_font.h"

#include "font_fixture.h"

#include <vector>

namespace VX::test {
namespace {

using Span = std::pair<std::uint32_t, std::int32_t>;

class UIFontTest : public FontFixture {
protected:
    // Starts the fixture on first use and keeps the pointer, so a test that needs its own scripts
    // can add them and call start() itself instead.
    UIFont& font()
    {
        if (!mFont) {
            start();
            mFont = mFonts->getFont("test_font_fnt");
        }
        return *mFont;
    }
    // Returns the first and last character index of each line, both inclusive. An empty line has
    // its last index one below its first, which is why the last index is signed: an empty text
    // gives {0, -1}.
    std::vector<Span> lines(const WString& text, bool wrap, float width, float xcoeff = 0.0f)
    {
        std::array<UIFont::Line, UIFont::kMaxLines> table;
        const std::uint32_t count = font().layoutLines(text, wrap, width, xcoeff, table);
        std::vector<Span> out;
        // Entries from count onward were not filled by the layout and must not be read.
        for (std::uint32_t i = 0; i < count; ++i)
            out.emplace_back(table[i].first, table[i].last);
        return out;
    }
    UIFont* mFont = nullptr;
};

TEST_F(UIFontTest, LoadsLevelsGlyphsAndTheCharacterMap)
{
    UIFont& f = font();
    EXPECT_EQ(f.mGlyphCount, 5u);
    ASSERT_EQ(f.mLevelCount, 2u) << "the level of key 2 is numbered 1";
    EXPECT_EQ(f.mLevels[0].image, "test_font_image");
    EXPECT_FLOAT_EQ(f.mLevels[0].scale, 1.0f);
    EXPECT_EQ(f.mLevels[1].image, "test_font_big_image");
    EXPECT_FLOAT_EQ(f.mLevels[1].scale, 2.0f);
    EXPECT_EQ(f.mLevels[1].package, "default");
    // Glyph 1 is "b": 12 wide at the base level, so 24 in the level of scale 2.
    EXPECT_FLOAT_EQ(f.mLevels[1].glyphs[1].w, 24.0f);
    EXPECT_EQ(f.glyphIndex(u'a'), 0);
    EXPECT_EQ(f.glyphIndex(u'|'), 4);
    EXPECT_EQ(f.glyphIndex(u'z'), UIFont::kNoGlyph);
    EXPECT_EQ(f.mMaxGlyphWidth, 14.0f);
    EXPECT_EQ(f.mWidestCode, u'A');
    EXPECT_EQ(f.mMaxGlyphHeight, 25.0f);
    EXPECT_EQ(f.mTallestCode, u'|');
    EXPECT_FLOAT_EQ(f.getCaretWidth(), 3.0f);
    EXPECT_FLOAT_EQ(f.getReferenceHeight(), 22.0f);
    EXPECT_FLOAT_EQ(f.mLetterSpacing, 5.0f);
    EXPECT_FLOAT_EQ(f.mLineSpacing, 5.0f);
}

TEST_F(UIFontTest, BrokenScriptsAreFatal)
{
    const struct { const char* script; const char* text; const char* line; } cases[] = {
        {nullptr, "Failed to load broken_fnt in default package", "51"},
        {"Image = 'x'", "", "89"},
        {"Image = 'x'\nMIP1 = 'y'\nCharList = { {97, 0, 0, 1, 1} }", "Failed to open font CharList table!", "105"},
        {"Image = 'x'\nCharList = { 5 }", "", "112"},
        {"Image = 'x'\nCharList = { {65535, 0, 0, 1, 1} }", "", "124"},
    };
    ScopedLogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Every case starts from a clean set of files. When the script is null, an unrelated file
        // is added instead, so broken_fnt itself cannot be found.
        mFiles.clear();
        if (c.script)
            addFile("broken_fnt", c.script);
        else
            addFile("other_fnt", "");
        start();
        // Capturing begins after start(), so just the font request is expected to fail.
        ScopedFatalCapture fatal;
        try {
            mFonts->getFont("broken_fnt");
            ADD_FAILURE() << "no fatal error";
        } catch (const FatalError& error) {
            // An empty expected text is found in any report, so those cases rest on the source
            // name and the number.
            EXPECT_NE(error.report.find(c.text), std::string::npos) << error.report;
            EXPECT_NE(error.report.find("ui_font"), std::string::npos);
            // The two leading spaces pin the start of the number, so 51 cannot match inside 151.
            EXPECT_NE(error.report.find(std::string("  ") + c.line), std::string::npos) << error.report;
        }
    }
}

TEST_F(UIFontTest, ExtraEntriesOfALevelListAreIgnored)
{
    addFile("long_fnt", "Image = 'x'\nMIP1 = 'y'\nCharList = { {97, 0, 0, 10, 20} }\n"
                        "CharList1 = { {97, 0, 0, 20, 40}, {98, 0, 0, 1, 1} }");
    start();
    UIFont* f = mFonts->getFont("long_fnt");
    // CharList sets the number of glyphs. The second entry of CharList1 has no partner there and
    // is dropped, so 'b' stays unmapped.
    EXPECT_EQ(f->mLevels[1].glyphs.size(), 1u);
    EXPECT_EQ(f->glyphIndex(u'b'), UIFont::kNoGlyph);
}

TEST_F(UIFontTest, MeasuresAdvancesOfGlyphsOnly)
{
    UIFont& f = font();
    const WString text = u"ab?a";
    EXPECT_FLOAT_EQ(f.measureString(text.data(), text.data() + text.size(), 0.0f), 32.0f);
    // The three glyphs give 10 + 12 + 10 = 32, and each adds the letter spacing of 5 times the
    // factor, the last one included: 32 + 15 = 47. The unmapped '?' adds neither width nor
    // spacing.
    EXPECT_FLOAT_EQ(f.measureString(text.data(), text.data() + text.size(), 1.0f), 47.0f);
    EXPECT_FLOAT_EQ(f.measureString(text.data(), text.data(), 1.0f), 0.0f);
}

// A break keeps the space or newline on the line it ends. For "a b" in 20, "a" and the space take
// 14 and "b" would reach 26, so the lines are {0, 1} and {2, 2}. A word with no space in it is not
// split, even when it is wider than the box, and a newline breaks only when wrapping is on.
TEST_F(UIFontTest, BreaksLinesAtSpacesAndNewlines)
{
    // "a" 10, "b" 12, space 4, xcoeff 0.
    const struct { const char16_t* text; bool wrap; float width; std::vector<Span> expected; } cases[] = {
        {u"a b", true, 20.0f, {{0, 1}, {2, 2}}},
        {u"a b", true, 100.0f, {{0, 2}}},
        {u"a b", false, 1.0f, {{0, 2}}},
        {u"aaaa", true, 5.0f, {{0, 3}}},
        {u"ab\ncd", true, 100.0f, {{0, 2}, {3, 4}}},
        {u"ab\ncd", false, 100.0f, {{0, 4}}},
        {u"ab\n", true, 100.0f, {{0, 2}, {3, 2}}},
        // A word that moved down starts its line afresh, so the next word always joins it.
        {u"aa bb aa", true, 30.0f, {{0, 2}, {3, 7}}},
        {u"aa bb aa bb", true, 30.0f, {{0, 2}, {3, 8}, {9, 10}}},
        {u"aaaa b", true, 10.0f, {{0, 4}, {5, 5}}},
        {u"", true, 10.0f, {{0, -1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines(c.text, c.wrap, c.width), c.expected) << toNarrow(c.text) << " wrap " << c.wrap;
}

TEST_F(UIFontTest, KeepsAtMostTheLineTableAndDropsTheRest)
{
    WString many;
    for (int i = 0; i < 200; ++i)
        many += u"a\n";
    const std::vector<Span> result = lines(many, true, 100.0f);
    ASSERT_EQ(result.size(), UIFont::kMaxLines);
    EXPECT_EQ(result.back(), (Span{254, 255}));
}

TEST_F(UIFontTest, LineAndTextHeights)
{
    UIFont& f = font();
    EXPECT_FLOAT_EQ(f.lineHeight(1.0f), 25.0f);
    EXPECT_FLOAT_EQ(f.textHeight(1, 1.0f), 25.0f);
    // The values fit lines x 20 + 5 x factor: 20 + 5, then 40 + 5, then 60 + 0 below.
    EXPECT_FLOAT_EQ(f.textHeight(2, 1.0f), 45.0f);
    EXPECT_FLOAT_EQ(f.textHeight(3, 0.0f), 60.0f);
}

TEST_F(UIFontTest, MeasuresTheLaidOutText)
{
    UIFont& f = font();
    // An empty text gives an empty rectangle at the position itself; the centring is not applied.
    EXPECT_EQ(f.measureText({5, 6}, u"", true, 1, 1, 0, 0, 100, 100), Rect(5, 6, 5, 6));
    EXPECT_EQ(f.measureText({5, 6}, u"ab", false, 0, 0, 0, 0, 0, 0), Rect(5, 6, 27, 26));
    // Centred: the line of 22 in a box of 100 x 100 starts at 39, its 20 high line at 40.
    EXPECT_EQ(f.measureText({0, 0}, u"ab", false, 1, 1, 0, 0, 100, 100), Rect(0, 0, 61, 60))
        << "the rectangle starts at the position and grows";
    // Alignment 2 is right and bottom: the line starts at 78 and 80 and ends at 100 on both axes.
    EXPECT_EQ(f.measureText({0, 0}, u"ab", false, 2, 2, 0, 0, 100, 100), Rect(0, 0, 100, 100));
    EXPECT_EQ(f.measureText({0, 0}, u"a\nb", true, 0, 0, 0, 1, 100, 0), Rect(0, 0, 12, 45));
    // Corners snap to whole window pixels: 10.5 rounds down, 10.75 up.
    EXPECT_EQ(f.measureText({10.5f, 10.75f}, u"a", false, 0, 0, 0, 0, 0, 0), Rect(10, 10.75f, 20, 31));
}

TEST_F(UIFontTest, SnapsToWindowPixels)
{
    const struct { float value, scale, expected; } cases[] = {
        {10.5f, 1.0f, 10.0f}, {10.51f, 1.0f, 11.0f}, {-1.7f, 1.0f, -1.0f}, {10.3f, 2.0f, 10.5f}, {10.2f, 2.0f, 10.0f},
    };
    for (const auto& c : cases) {
        // Snapping works in window pixels and converts back: 10.3 at scale 2 is 20.6, which
        // becomes 21 and then 10.5. An exact half goes down, and -1.7 goes to -1, not to the
        // nearer -2.
        const Vector2<float> snapped = UIFont::snapToPixel({c.value, c.value}, c.scale);
        EXPECT_FLOAT_EQ(snapped.x, c.expected) << c.value << " at " << c.scale;
        EXPECT_FLOAT_EQ(snapped.y, c.expected);
    }
    setWindowSize(2048, 1536);
    EXPECT_FLOAT_EQ(UIFont::snapToPixel({10.3f, 0.0f}).x, 10.5f) << "the window's own scale";
}

TEST_F(UIFontTest, ChoosesTheLevelNearestTheWindowScale)
{
    addFile("levels_fnt", "Image = 'x'\nMIP0Scale = 0.5\nMIP1 = 'y'\nCharList = { {97, 0, 0, 1, 1} }\n"
                          "CharList1 = { {97, 0, 0, 1, 1} }");
    start();
    UIFont* f = mFonts->getFont("levels_fnt");
    // Level 0 has scale 0.5, so 0.6 is only 0.1 away from it. Scales beyond the levels, such as 3
    // and 0, still give the nearest one.
    const struct { float scale; std::int32_t level; } cases[] = {{0.75f, 1}, {0.6f, 0}, {3.0f, 1}, {0.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(f->chooseLevel(c.scale), c.level) << c.scale;
}

TEST_F(UIFontTest, AFontWithoutLevelsMeasuresNothing)
{
    addFile("bare_fnt", "CharList = { {97, 0, 0, 10, 10} }");
    start();
    UIFont* f = mFonts->getFont("bare_fnt");
    const WString text = u"aaa";
    EXPECT_EQ(f->mLevelCount, 0u);
    EXPECT_EQ(f->glyphIndex(u'a'), UIFont::kNoGlyph);
    EXPECT_FLOAT_EQ(f->measureString(text.data(), text.data() + 3, 1.0f), 0.0f);
    // Without an Image no level exists, although the CharList is filled. The -1 has to be checked
    // before it is used as an index into the levels.
    EXPECT_EQ(f->chooseLevel(1.0f), -1);
    EXPECT_EQ(f->measureText({1, 2}, text, false, 0, 0, 0, 0, 0, 0), Rect(1, 2, 1, 2));
}

} // namespace
} // namespace VX::test
