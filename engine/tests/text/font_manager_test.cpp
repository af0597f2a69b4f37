/*
 * Checks how the UI font manager shares, counts and frees fonts, which package it loads them from,
 * and how font presets are filled from Lua tables. Each test writes its scripts with addFile and
 * then calls start(), which lists them and builds a new file system and font manager. A file name
 * added after start() stays unlisted until the next start(). Presets take their fonts from the
 * same manager, so its reference counts show what a preset holds.
 */
#include "text/font_preset.h"
#include "text/ui_font.h"

#include "font_fixture.h"

namespace VX::test {
namespace {

using UIFontManagerTest = FontFixture;

TEST_F(UIFontManagerTest, SharesFontsAndDeletesThemAtTheLastRelease)
{
    start();
    EXPECT_EQ(mFonts->getFont(""), nullptr);
    EXPECT_EQ(mFonts->getFontCount(), 0u);
    UIFont* a = mFonts->getFont("test_font_fnt");
    UIFont* b = mFonts->getFont("test_font_fnt");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->mRefCount, 2);
    mFonts->releaseFont(a);
    EXPECT_EQ(mFonts->getFontCount(), 1u);
    EXPECT_EQ(a->mRefCount, 1);
    // Has the same name and package as the held font, so a release matched by name would drop the
    // last reference and the count below would be 0.
    UIFont stranger("test_font_fnt", "default");
    mFonts->releaseFont(&stranger);  // not held here: ignored
    mFonts->releaseFont(nullptr);
    EXPECT_EQ(mFonts->getFontCount(), 1u);
    // The last reference goes here, so a and b both dangle from this point.
    mFonts->releaseFont(a);
    EXPECT_EQ(mFonts->getFontCount(), 0u);
    mFonts->getFont("test_font_fnt");  // still held when the manager goes: deleted with it
}

TEST_F(UIFontManagerTest, TheFontPackageComesFromTheLocalizationSettings)
{
    // Only absent settings fall back to "default"; settings that lack the package element or its
    // value give an empty name.
    const struct { const char* settings; const char* package; } cases[] = {
        {nullptr, "default"},
        {"<root><package value=\"fonts_xx\"/></root>", "fonts_xx"},
        {"<root><other/></root>", ""},
        {"<root><package/></root>", ""},
    };
    for (const auto& c : cases) {
        // Unlists the previous case's settings, so that a null case really runs without any.
        mFiles.erase("xx");
        if (c.settings)
            addFile("font_settings_xml", c.settings, "xx");
        start();
        EXPECT_EQ(mFonts->getFontPackage(), c.package) << (c.settings ? c.settings : "none");
    }
    addFile("test_font_fnt", kTestFontScript, "fonts_xx");
    addFile("font_settings_xml", "<root><package value=\"fonts_xx\"/></root>", "xx");
    start();
    // Both "default" and "fonts_xx" hold this script, so the level's package tells which copy was
    // loaded.
    EXPECT_EQ(mFonts->getFont("test_font_fnt")->mLevels[0].package, "fonts_xx");
    // Overwrites the listed file on disk without a start(), so a second read of the settings would
    // give "other".
    addFile("font_settings_xml", "<root><package value=\"other\"/></root>", "xx");
    EXPECT_EQ(mFonts->getFontPackage(), "fonts_xx") << "resolved once";
}

TEST_F(UIFontManagerTest, UnparsableFontSettingsAreFatal)
{
    addFile("font_settings_xml", "<root><package", "xx");
    start();
    ScopedLogCapture log;
    ScopedFatalCapture fatal;
    // start() has already succeeded outside the captures: the settings are parsed only when the
    // first font is requested.
    try {
        mFonts->getFont("test_font_fnt");
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
        EXPECT_NE(error.report.find("Failed to parse XML"), std::string::npos);
        EXPECT_NE(error.report.find("ui_font_manager"), std::string::npos);
        EXPECT_NE(error.report.find("90"), std::string::npos);
    }
}

TEST_F(UIFontManagerTest, PresetsReadEveryKeyWithDefaults)
{
    addFile("system_font_fnt", kTestFontScript);
    addFile("presets_lua", R"(
full = { halign = 2, valign = 1.9, xcoeff = 0.5, ycoeff = "2", wordWrap = 1,
         color = { 10, 20, 30, 40 }, font = "test_font_fnt" }
fontOnly = { font = "test_font_fnt" }
noFont = { halign = 1, wordWrap = true }
)");
    start();
    FontPreset full;
    ASSERT_EQ(loadFontPreset("presets_lua", "full", &full), 0);
    EXPECT_EQ(full.halign, 2);
    // The fraction is cut off, not rounded: 1.9 gives 1.
    EXPECT_EQ(full.valign, 1);
    EXPECT_FLOAT_EQ(full.xcoeff, 0.5f);
    EXPECT_FLOAT_EQ(full.ycoeff, 2.0f);
    EXPECT_TRUE(full.wordWrap);
    EXPECT_EQ(full.color, Color::fromBytes(10, 20, 30, 40));
    ASSERT_NE(full.font, nullptr);
    // This lookup takes a reference of its own, which makes the count below 2: one for the preset,
    // one for this call.
    EXPECT_EQ(full.font, mFonts->getFont("test_font_fnt"));
    EXPECT_EQ(full.font->mRefCount, 2) << "the preset holds one reference";

    FontPreset fontOnly;
    // A stale value, to show that a successful load resets keys the table leaves out.
    fontOnly.halign = 7;
    ASSERT_EQ(loadFontPreset("presets_lua", "fontOnly", &fontOnly), 0);
    EXPECT_EQ(fontOnly.halign, 0);
    EXPECT_EQ(fontOnly.valign, 0);
    EXPECT_FLOAT_EQ(fontOnly.xcoeff, 0.0f);
    EXPECT_FLOAT_EQ(fontOnly.ycoeff, 0.0f);
    EXPECT_FALSE(fontOnly.wordWrap);
    EXPECT_EQ(fontOnly.color, Color::fromBytes(255, 255, 255, 255));

    FontPreset noFont;
    ASSERT_EQ(loadFontPreset("presets_lua", "noFont", &noFont), 0);
    EXPECT_FALSE(noFont.wordWrap) << "a Lua boolean is not a flag";
    ASSERT_NE(noFont.font, nullptr);
    EXPECT_EQ(noFont.font, mFonts->getFont("system_font_fnt"));
}

TEST_F(UIFontManagerTest, MissingPresetsLeaveThePresetAlone)
{
    addFile("presets_lua", "one = { halign = 1 }");
    start();
    FontPreset preset;
    // Unlike a successful load, a failed one must keep this value.
    preset.halign = 9;
    EXPECT_EQ(loadFontPreset("presets_lua", "two", &preset), 1);
    EXPECT_EQ(loadFontPreset("missing_lua", "one", &preset), 1);
    EXPECT_EQ(loadFontPreset("presets_lua", "one", nullptr), 1);
    EXPECT_EQ(preset.halign, 9);
    EXPECT_EQ(preset.font, nullptr);
    EXPECT_EQ(mFonts->getFontCount(), 0u);
}

} // namespace
} // namespace VX::test
