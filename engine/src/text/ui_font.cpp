/*
 * Loads a font with several image levels from a Lua script, maps UTF-16 codes to glyphs, and
 * measures and wraps text. load fills the levels and the shared character map through
 * loadFromScript, then finds the largest glyphs. Measuring uses the rectangles of level 0, so line
 * breaks do not depend on which level suits the window scale. layoutLines splits text with the
 * help of measureString, and measureText unites the placed glyphs after snapping them to window
 * pixels.
 */
#include "text/ui_font.h"

#include "core/config_manager.h"
#include "core/lua_script.h"
#include "core/raise_error.h"
#include "render/sprite_manager.h"

#include <cmath>
#include <limits>

namespace VX {

namespace {

[[noreturn]] void fontError(const std::string& description, int line)
{
    raiseError("VX", description, "ui_font", line);
}

// Number of entries of the table on top of the stack.
std::uint32_t countEntries(lua_State* state)
{
    std::uint32_t count = 0;
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        ++count;
        lua_pop(state, 1);
    }
    return count;
}

} // namespace

UIFont::UIFont(const std::string& name, const std::string& package)
    : mCharMap(std::make_unique<std::uint16_t[]>(kMapSize)), mName(name)
{
    // An untouched entry must read as no glyph: make_unique zeroes the map, and 0 is the index of
    // the first glyph.
    std::fill(mCharMap.get(), mCharMap.get() + kMapSize, kNoGlyph);
    load(name, package);
}

UIFont::~UIFont() { releaseMipSprites(); }

// Resets the level count so that the levels can be filled from the start again. When the sprite
// manager is already gone, only the pointers are cleared.
void UIFont::releaseMipSprites()
{
    SpriteManager<FastSprite>* sprites = SpriteManager<FastSprite>::getSingletonPtr();
    for (MipLevel& level : mLevels) {
        if (level.sprite && sprites)
            sprites->destroySprite(level.sprite);
        level.sprite = nullptr;
        level.scale = 1.0f;
    }
    mLevelCount = 0;
}

void UIFont::load(const std::string& name, const std::string& package)
{
    LuaScript script;
    if (!script.loadScript(name, package))
        fontError(formatString("Failed to load %s in %s package", name.c_str(), package.c_str()), 51);
    loadFromScript(script, package);
    computeMaxGlyphSize();
}

void UIFont::loadFromScript(LuaScript& script, const std::string& package)
{
    releaseMipSprites();
    for (int i = 0; i < int(kMaxLevels); ++i) {
        std::string image;
        script.getString(i == 0 ? std::string("Image") : formatString("MIP%i", i), &image);
        if (image.empty())
            continue;
        // Levels are packed: a missing image name takes no slot, so the index counts the images
        // found.
        MipLevel& level = mLevels[mLevelCount++];
        float scale = 1.0f;
        if (!script.getFloat(formatString("MIP%iScale", i), &scale))
            scale = 1.0f;
        level.scale = scale;
        level.image = image;
        level.package = package;
    }

    selectMip();

    lua_State* state = script.getState();
    if (!script.openTable("CharList"))
        fontError("", 89);
    mGlyphCount = countEntries(state);
    script.closeTable();

    for (std::uint32_t k = 0; k < mLevelCount; ++k) {
        MipLevel& level = mLevels[k];
        level.glyphs.assign(mGlyphCount, GlyphRect{});
        if (!script.openTable(k == 0 ? std::string("CharList") : formatString("CharList%i", int(k))))
            fontError("Failed to open font CharList table!", 105);
        std::uint32_t entry = 0;
        lua_pushnil(state);
        while (lua_next(state, -2) != 0) {
            if (!lua_istable(state, -1))
                fontError("", 112);
            float fields[5] = {};
            for (int f = 0; f < 5; ++f) {
                lua_rawgeti(state, -1, f + 1);
                LuaScript::convertFloat(state, -1, &fields[f]);
                lua_pop(state, 1);
            }
            // The code is truncated to an integer and then to 16 bits.
            const auto code = std::uint16_t(std::int64_t(fields[0]));
            if (code == kNoGlyph)
                fontError("", 124);
            // A level list longer than the base list has no room for its extra entries.
            if (entry < mGlyphCount) {
                level.glyphs[entry] = GlyphRect{fields[1], fields[2], fields[3], fields[4]};
                // One map serves all levels, so their lists must name the characters in the same
                // order: each level writes its entry positions over those of the level before.
                // Within a list, a repeated code ends up at its later entry.
                mCharMap[code] = std::uint16_t(entry);
            }
            ++entry;
            lua_pop(state, 1);
        }
        script.closeTable();
    }
}

// Looks at level 0 only. The strict comparisons keep the first of equally large glyphs, and codeOf
// reports the lowest code mapped to a glyph, leaving the stored code alone when there is none.
void UIFont::computeMaxGlyphSize()
{
    if (mLevelCount == 0)
        return;
    auto codeOf = [this](std::uint32_t glyph, std::uint16_t& code) {
        for (std::uint32_t c = 0; c < kMapSize; ++c) {
            if (mCharMap[c] == glyph) {
                code = std::uint16_t(c);
                return;
            }
        }
    };
    const std::vector<GlyphRect>& glyphs = mLevels[0].glyphs;
    for (std::uint32_t g = 0; g < mGlyphCount; ++g) {
        if (glyphs[g].w > mMaxGlyphWidth) {
            mMaxGlyphWidth = glyphs[g].w;
            codeOf(g, mWidestCode);
        }
        if (glyphs[g].h > mMaxGlyphHeight) {
            mMaxGlyphHeight = glyphs[g].h;
            codeOf(g, mTallestCode);
        }
    }
}

// A result other than kNoGlyph guarantees that level 0 exists and the index is below the glyph
// count, so callers read its rectangle without further checks.
std::uint16_t UIFont::glyphIndex(char16_t code) const
{
    if (std::uint32_t(code) >= kMapSize || mLevelCount == 0)
        return kNoGlyph;
    const std::uint16_t index = mCharMap[code];
    return index < mGlyphCount ? index : kNoGlyph;
}

// With letter spacing 2, xcoeff 1 and glyph widths 10 and 8 the result is 22, as the last glyph's
// spacing counts too. Characters without a glyph add nothing.
float UIFont::measureString(const char16_t* first, const char16_t* end, float xcoeff) const
{
    float width = 0.0f;
    for (const char16_t* c = first; c < end; ++c) {
        const std::uint16_t index = glyphIndex(*c);
        if (index != kNoGlyph)
            width += xcoeff * mLetterSpacing + mLevels[0].glyphs[index].w;
    }
    return width;
}

float UIFont::lineHeight(float ycoeff) const
{
    const float glyph = mLevelCount > 0 && mGlyphCount > 0 ? mLevels[0].glyphs[0].h : 0.0f;
    return mLineSpacing * ycoeff + glyph;
}

// For several lines the spacing after the last one is left out: glyph height 20, line spacing 4
// and ycoeff 1 give 3 * 24 - 4 = 68 for three lines.
float UIFont::textHeight(std::uint32_t lineCount, float ycoeff) const
{
    if (lineCount <= 1)
        return lineHeight(ycoeff);
    return float(lineCount) * lineHeight(ycoeff) - mLineSpacing * ycoeff;
}

// Stores inclusive character ranges and returns their number, at least 1. Wrapping measures the
// current line up to and including each separator and moves the latest word to a new line when
// that is too wide. With all glyphs 10 wide, no spacing and width 40, "aa bb" first stores 0 to 2
// at 30; at the end 50 exceeds 40, so 3 to 4 becomes a second line at 20.
std::uint32_t UIFont::layoutLines(const WString& text, bool wordWrap, float width, float xcoeff,
                                  std::array<Line, kMaxLines>& lines) const
{
    // Character indices are 16-bit in the line table: longer texts are cut.
    const std::uint32_t length = std::uint32_t(std::min<std::size_t>(text.size(), 0xFFFF));
    const char16_t* chars = text.data();
    lines[0] = Line{0, std::int32_t(length) - 1, measureString(chars, chars + length, xcoeff)};
    if (!wordWrap || length == 0)
        return 1;

    std::uint32_t line = 0;
    std::uint32_t words = 0;
    std::uint32_t start = 0;
    bool startSet = false;
    bool full = false;
    lines[0] = Line{0, -1, 0.0f};
    auto newLine = [&](std::uint32_t first, std::int32_t last, float w) {
        if (line + 1 >= kMaxLines) {
            full = true;  // further lines are dropped
            return;
        }
        lines[++line] = Line{first, last, w};
    };
    for (std::uint32_t i = 0; i < length && !full; ++i) {
        if (!startSet) {
            start = i;
            startSet = true;
        }
        const bool newline = chars[i] == u'\n';
        const bool separator = chars[i] == u' ' || newline || (i + 1 == length && words > 0);
        if (separator) {
            const float lineWidth = measureString(chars + lines[line].first, chars + i + 1, xcoeff);
            // With words at 0 the stretch is taken whatever its width, so a word wider than the
            // box still gets a line.
            if (lineWidth <= width || words == 0) {
                lines[line].last = std::int32_t(i);
                lines[line].width = lineWidth;
                ++words;
            } else {
                newLine(start, std::int32_t(i), measureString(chars + start, chars + i + 1, xcoeff));
                // A newline leaves words above 0, so the test below still opens the line after it.
                if (!newline)
                    words = 0;
            }
            if (newline && words > 0 && !full) {
                // Starts empty, with last one below first; a newline ending the text thus adds an
                // empty line if there is room.
                newLine(i + 1, std::int32_t(i), 0.0f);
                words = 0;
            }
            startSet = false;
        }
    }
    // Extends the last line to the end of the text, which also covers a single word without any
    // separator. After lines were dropped this must not run, or the last line would swallow their
    // text.
    if (!full) {
        Line& last = lines[line];
        last.last = std::int32_t(length) - 1;
        last.width = measureString(chars + last.first, chars + length, xcoeff);
    }
    return line + 1;
}

Rect UIFont::measureText(const Vector2<float>& position, const WString& text, bool wordWrap, std::int32_t halign,
                         std::int32_t valign, float xcoeff, float ycoeff, float width, float height) const
{
    // Starts empty at the position, which is the result for text without glyphs; the box contains
    // this point even when alignment moves the glyphs away from it.
    Rect box(position.x, position.y, position.x, position.y);
    const float scale = windowScale();
    forEachGlyph(position, text, wordWrap, halign, valign, xcoeff, ycoeff, width, height,
                 [&](char16_t, std::uint16_t index, float x, float y) {
                     const Vector2<float> corner = snapToPixel(Vector2<float>(x, y), scale);
                     const GlyphRect& glyph = mLevels[0].glyphs[index];
                     box.left = std::min(box.left, corner.x);
                     box.top = std::min(box.top, corner.y);
                     box.right = std::max(box.right, corner.x + glyph.w);
                     box.bottom = std::max(box.bottom, corner.y + glyph.h);
                 });
    return box;
}

std::int32_t UIFont::chooseLevel(float scale) const
{
    std::int32_t chosen = -1;
    float best = std::numeric_limits<float>::max();
    for (std::uint32_t k = 0; k < mLevelCount; ++k) {
        const float distance = std::fabs(scale - mLevels[k].scale);
        // On a tie the later level wins: scales 1.0 and 0.5 are equally far from 0.75, so index 1
        // is chosen. Without levels the result stays -1.
        if (distance <= best) {
            best = distance;
            chosen = std::int32_t(k);
        }
    }
    return chosen;
}

float UIFont::windowScale()
{
    Vector2<float> size;
    Vector2<float> offset;
    float scale = 1.0f;
    getScreenViewport(size, offset, scale);
    return scale;
}

Vector2<float> UIFont::snapToPixel(const Vector2<float>& point) { return snapToPixel(point, windowScale()); }

Vector2<float> UIFont::snapToPixel(const Vector2<float>& point, float scale)
{
    // Written as a negation so that NaN is caught along with zero, by which the result would be
    // divided.
    if (!(scale > 0.0f))
        return point;
    auto snap = [scale](float value) {
        const float scaled = value * scale;
        float whole = 0.0f;
        // From zero up this rounds to the nearest pixel, an exact half going down: at scale 2,
        // 10.3 becomes 20.6, then 21, and returns as 10.5, while 10.25 becomes 20.5, then 20, and
        // returns as 10.
        const float fraction = std::modf(scaled, &whole);
        return (fraction > 0.5f ? whole + 1.0f : whole) / scale;
    };
    return Vector2<float>(snap(point.x), snap(point.y));
}

float UIFont::getCaretWidth() const
{
    const std::uint16_t index = glyphIndex(u'|');
    return index == kNoGlyph ? 0.0f : mLevels[0].glyphs[index].w;
}

float UIFont::getReferenceHeight() const
{
    const std::uint16_t index = glyphIndex(u'A');
    return index == kNoGlyph ? 0.0f : mLevels[0].glyphs[index].h;
}

} // namespace VX
