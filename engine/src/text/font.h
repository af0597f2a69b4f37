#pragma once
// The simple bitmap font: one texture ("font2_image" of the package "default"), one glyph
// rectangle per character code of a contiguous range, drawn glyph by glyph through one shared
// sprite. Narrow (8-bit) text on one line; line breaks are not interpreted.
//
// Ownership: the owner creates, loads and deletes the font; the sprite belongs to the sprite
// manager, which deletes it at shut-down.
// Threads: loading and drawing on the owner's thread; only the sprite's creation is locked.
// Errors: a malformed font script is a fatal engine error; a character outside the font draws
// nothing.
#include "core/color.h"
#include "core/vector2.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

namespace VX {

class Sprite;

class Font
{
public:
    struct Glyph
    {
        float x = 0, y = 0, w = 0, h = 0; // texels of the font texture
        std::int32_t mark = -1;           // the glyph's own index, -1 when the font lacks it
    };

    // One entry of the font script's "CharList", in script order.
    struct GlyphRecord
    {
        float x, y, w, h;
        std::int32_t code;
    };

    // A glyph placed by the layout: its index and the pen's advance before it.
    struct PlacedGlyph
    {
        std::uint32_t glyph;
        float advance;
    };

    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Runs the font script (package "default") in a Lua state of its own and builds the glyph
    // table and the sprite.
    void load(const std::string& scriptName);
    // The valid entries of the global "CharList" of a script that has run in `state`, in script
    // order; false when "CharList" is not a table. The stack is left as it was.
    static bool readCharList(lua_State* state, std::vector<GlyphRecord>& records);
    // Builds the glyph table from records; the codes must run upward from the first record's to
    // the last record's (fatal otherwise).
    void buildGlyphs(const std::vector<GlyphRecord>& records);

    // Draws `text` from `position` to the right in `colour`; each glyph advances the pen by its
    // width times `factor`.
    void drawText(const Vector2<float>& position, const std::string& text, float factor, Color colour);
    // Where drawText puts each glyph of `text`, without drawing.
    std::vector<PlacedGlyph> layoutText(const std::string& text, float factor) const;

    std::int32_t getFirstCode() const { return mFirstCode; }
    std::int32_t getLastCode() const { return mLastCode; }
    std::uint32_t getGlyphCount() const { return mGlyphCount; }
    const Glyph& getGlyph(std::uint32_t index) const { return mGlyphs[index]; }
    const std::string& getName() const { return mName; }

private:
    std::vector<Glyph> mGlyphs;
    Sprite* mSprite = nullptr;
    std::int32_t mFirstCode = 0;
    std::int32_t mLastCode = 0;
    std::uint32_t mGlyphCount = 0;
    std::string mName;
};

} // namespace VX
