#pragma once
// The UI's bitmap font: wide text measured and laid out in boxes (word wrap, alignment), glyph
// rectangles read from a font script with up to four texture levels of the same glyph set at
// different scales. At draw time the level nearest the window's scale is used; glyphs keep the
// size of level 0.
//
// Font script (a Lua data script, globals): "Image" and "MIP1".."MIP3" name the textures of the
// levels (missing or empty names make no level), "MIP%iScale" their scales (default 1.0),
// "CharList" the level-0 glyphs as entries {code, x, y, w, h}, "CharList%i" the same entries for
// level i in its own texture.
//
// Ownership: created, shared and deleted by UIFontManager only.
// Threads: main thread.
// Errors: a missing script, a missing glyph list, an entry that is not a table and the code 0xFFFF
// are fatal engine errors; characters without a glyph are skipped when measuring.
#include "core/rect.h"
#include "core/string_utils.h"
#include "core/vector2.h"
#include "core/color.h"
#include "core/matrix3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LuaScript;

namespace VX {

class FastSprite;

class UIFont
{
public:
    static constexpr std::uint32_t kMapSize = 65535;
    static constexpr std::uint16_t kNoGlyph = 0xFFFF;
    static constexpr std::uint32_t kMaxLevels = 4;
    static constexpr std::uint32_t kMaxLines = 128;

    struct GlyphRect
    {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    };

    struct MipLevel
    {
        FastSprite* sprite = nullptr;  // only the chosen level holds one
        float scale = 1.0f;
        std::vector<GlyphRect> glyphs;
        std::string image;
        std::string package;
    };

    // One laid-out line: characters first..last inclusive; an empty line has last < first.
    struct Line
    {
        std::uint32_t first = 0;
        std::int32_t last = -1;
        float width = 0.0f;
    };

    // Loads the font script `name` of `package`.
    UIFont(const std::string& name, const std::string& package);
    ~UIFont();
    UIFont(const UIFont&) = delete;
    UIFont& operator=(const UIFont&) = delete;

    void load(const std::string& name, const std::string& package);
    void loadFromScript(LuaScript& script, const std::string& package);
    void computeMaxGlyphSize();

    // The glyph index of a character code, or kNoGlyph.
    std::uint16_t glyphIndex(char16_t code) const;
    // Advance width of the characters in [first, end): per glyph xcoeff x letter spacing + w.
    float measureString(const char16_t* first, const char16_t* end, float xcoeff) const;
    // The rectangle the laid-out text covers with its glyphs' snapped corners; the point rectangle
    // at the position for an empty text.
    Rect measureText(const Vector2<float>& position, const WString& text, bool wordWrap, std::int32_t halign,
                     std::int32_t valign, float xcoeff, float ycoeff, float width, float height) const;
    // Breaks the text into at most kMaxLines lines (further lines are dropped); the line count.
    std::uint32_t layoutLines(const WString& text, bool wordWrap, float width, float xcoeff,
                              std::array<Line, kMaxLines>& lines) const;
    // Height of one line, and of n lines.
    float lineHeight(float ycoeff) const;
    float textHeight(std::uint32_t lineCount, float ycoeff) const;

    // Calls visit(code, glyph index, x, y) for every glyph of the laid-out text, unsnapped.
    template <class Visit>
    void forEachGlyph(const Vector2<float>& position, const WString& text, bool wordWrap, std::int32_t halign,
                      std::int32_t valign, float xcoeff, float ycoeff, float width, float height,
                      Visit&& visit) const;

    // Index of the level whose scale is nearest to the window scale (the later of equals), -1
    // without levels.
    std::int32_t chooseLevel(float windowScale) const;
    // The point rounded to whole window pixels at the current window scale.
    static Vector2<float> snapToPixel(const Vector2<float>& point);
    static Vector2<float> snapToPixel(const Vector2<float>& point, float windowScale);
    // The current window scale of the virtual screen.
    static float windowScale();

    // Chooses the level for the current window scale; null without levels.
    MipLevel* selectMip();
    // Lays the text out in the box at the position and draws its glyphs in the font's colour;
    // with clip set glyphs are cut to the clip rectangle, with pixelSnap placed on whole pixels.
    void drawText(const Rect& clipRect, const Vector2<float>& position, const WString& text, bool wordWrap,
                  std::int32_t halign, std::int32_t valign, float xcoeff, float ycoeff, bool clip, bool pixelSnap,
                  float width, float height);
    // One line of narrow text (each byte a signed 8-bit code), snapped to pixels; centred
    // vertically in `height` when centreVertically is 1.
    void drawString(const Rect& clipRect, const Vector2<float>& position, const std::string& text,
                    std::int32_t centreVertically, float xcoeff, float ycoeff, bool clip, float height);
    // One line centred in the box, scaled per axis and turned by `angle` degrees about the pivot;
    // the pivot (0.00001, 0.00001) stands for the centre of the text.
    void drawTextRotated(const Vector2<float>& scale, const Vector2<float>& pivot, const Vector2<float>& position,
                         const WString& text, float angle, const Vector2<float>& boxSize, float xcoeff, float ycoeff);
    // Text laid out in the box and drawn through the matrix; at most maxGlyphs glyphs when above 0.
    void drawTextTransformed(const Vector2<float>& boxSize, const Matrix3& matrix, const WString& text, bool wordWrap,
                             std::int32_t halign, std::int32_t valign, float xcoeff, float ycoeff, bool clip,
                             const Rect& clipRect, bool pixelSnap, std::int32_t maxGlyphs);

    float getCaretWidth() const;
    // Height of the glyph of "A" in level 0; 0 when the font has none.
    float getReferenceHeight() const;

    std::uint32_t mGlyphCount = 0;
    std::unique_ptr<std::uint16_t[]> mCharMap;
    Color mColor;
    float mLetterSpacing = 5.0f;
    float mLineSpacing = 5.0f;
    std::int32_t mRefCount = 0;
    float mMaxGlyphWidth = 0.0f;
    float mMaxGlyphHeight = 0.0f;
    std::uint16_t mTallestCode = 0;
    std::uint16_t mWidestCode = 0;
    std::array<MipLevel, kMaxLevels> mLevels;
    std::uint32_t mLevelCount = 0;
    std::string mName;

private:
    void releaseMipSprites();
    // The chosen level's sprite ready for this draw (colour set), or null when nothing can draw.
    FastSprite* beginDraw(const void* text, std::size_t length, MipLevel*& level);
    void drawGlyph(FastSprite& sprite, const MipLevel& level, std::uint16_t glyph, const Vector2<float>& position,
                   const Vector2<float>& size, bool clip, const Rect& clipRect);
};

template <class Visit>
void UIFont::forEachGlyph(const Vector2<float>& position, const WString& text, bool wordWrap, std::int32_t halign,
                          std::int32_t valign, float xcoeff, float ycoeff, float width, float height,
                          Visit&& visit) const
{
    if (text.empty() || mLevelCount == 0)
        return;
    std::array<Line, kMaxLines> lines;
    const std::uint32_t count = layoutLines(text, wordWrap, width, xcoeff, lines);
    const float h = lineHeight(ycoeff);
    const float total = textHeight(count, ycoeff);
    const float top = valign == 1 ? (height - total) * 0.5f : valign == 2 ? height - total : 0.0f;
    const std::vector<GlyphRect>& glyphs = mLevels[0].glyphs;
    for (std::uint32_t k = 0; k < count; ++k) {
        const Line& line = lines[k];
        float x = halign == 1 ? (width - line.width) * 0.5f : halign == 2 ? width - line.width : 0.0f;
        const float y = float(k) * h + top;
        for (std::int32_t i = std::int32_t(line.first); i <= line.last; ++i) {
            const std::uint16_t index = glyphIndex(text[std::size_t(i)]);
            if (index == kNoGlyph)
                continue;
            visit(text[std::size_t(i)], index, position.x + x, position.y + y);
            x += xcoeff * mLetterSpacing + glyphs[index].w;
        }
    }
}

} // namespace VX
