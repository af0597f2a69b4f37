/*
 * Loads a bitmap font from a Lua script and draws 8-bit text with it. load runs the script, has
 * readCharList collect the character records and buildGlyphs turn them into a table indexed by
 * code minus first code. drawText takes the pen positions from layoutText and sends each glyph
 * through one shared sprite; before load has created that sprite it draws nothing.
 */
#include "text/font.h"

#include "core/lua_refs.h"
#include "core/lua_sandbox.h"
#include "core/lua_script.h"
#include "core/raise_error.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include <cmath>

namespace VX {

namespace {

// The largest glyph table a font script may ask for. Bytes reach at most 256 glyphs; a larger
// table only costs memory.
constexpr std::int64_t kMaxGlyphs = 65536;

[[noreturn]] void fontError(int line)
{
    raiseError("VX", "", "font", line);
}

} // namespace

Font::~Font() = default;

void Font::load(const std::string& scriptName)
{
    mName = scriptName;
    LuaStateHolder holder(luaL_newstate(), true);
    lua_State* L = holder.get();
    if (!L)
        fontError(29);
    // A font script needs no file, process or module access.
    openSandboxLibraries(L);
    if (!LuaScript::runFile(L, scriptName))
        fontError(29);

    // The image name is checked but not used: the font always draws from "font2_image".
    lua_getglobal(L, "Image");
    // lua_isstring also accepts a number, because Lua converts numbers to strings.
    if (!lua_isstring(L, -1))
        fontError(36);
    lua_pop(L, 1);

    mSprite = SpriteManager<Sprite>::getSingleton()->createFontSprite();

    std::vector<GlyphRecord> records;
    if (!readCharList(L, records))
        fontError(65);
    buildGlyphs(records);
}

bool Font::readCharList(lua_State* L, std::vector<GlyphRecord>& records)
{
    const int top = lua_gettop(L);
    lua_getglobal(L, "CharList");
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return false;
    }
    const int list = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, list) != 0) {
        if (lua_istable(L, -1)) {
            float code, x, y, w, h;
            // A code that is not a number in the int range is no character code at all.
            if (LuaTableRef(L, -1).getFiveFloats(code, x, y, w, h) && std::isfinite(code) &&
                code > -2147483648.0f && code < 2147483648.0f)
                records.push_back({x, y, w, h, static_cast<std::int32_t>(code)});
        }
        // Drops the value but keeps the key, which lua_next needs to find the next entry.
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    return true;
}

void Font::buildGlyphs(const std::vector<GlyphRecord>& records)
{
    mGlyphs.clear();
    mFirstCode = mLastCode = 0;
    mGlyphCount = 0;
    if (records.empty())
        return;
    // First and last in script order, not the smallest and largest.
    const std::int32_t first = records.front().code;
    const std::int32_t last = records.back().code;
    // Computed in 64 bits, as the span of two int32 codes can exceed 32. Codes 65, 66, 70 give 70
    // - 65 + 1 = 6 slots, of which indices 2 to 4 keep mark -1. A last code below the first gives
    // a count of zero or less, which is refused.
    const std::int64_t count = static_cast<std::int64_t>(last) - first + 1;
    if (count < static_cast<std::int64_t>(records.size()) || count > kMaxGlyphs)
        fontError(76);
    mFirstCode = first;
    mLastCode = last;
    mGlyphCount = static_cast<std::uint32_t>(count);
    mGlyphs.assign(mGlyphCount, Glyph{});
    for (std::uint32_t i = 0; i < mGlyphCount; ++i) {
        // The first record with a code wins; a record whose code lies outside first to last
        // matches no slot and is dropped.
        for (const GlyphRecord& r : records) {
            if (static_cast<std::int64_t>(r.code) == first + static_cast<std::int64_t>(i)) {
                mGlyphs[i] = {r.x, r.y, r.w, r.h, static_cast<std::int32_t>(i)};
                break;
            }
        }
    }
}

std::vector<Font::PlacedGlyph> Font::layoutText(const std::string& text, float factor) const
{
    std::vector<PlacedGlyph> placed;
    float a = 0.0f;
    for (const char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        const std::int64_t diff = static_cast<std::int64_t>(c) - mFirstCode;
        // Wraps the difference into 0 to 255, so codes stored as negative signed bytes are found
        // too: with first code -64, byte 192 gives 256 and thus index 0. With first code 32, byte
        // 10 gives -22, hence index 234, which a 96-glyph font lacks.
        const std::uint32_t index = static_cast<std::uint32_t>((diff % 256 + 256) % 256);
        if (index >= mGlyphCount || mGlyphs[index].mark == -1)
            continue;
        placed.push_back({index, a});
        const float w = mGlyphs[index].w;
        a = factor == 1.0f ? a + w : a + factor * w;
    }
    return placed;
}

void Font::drawText(const Vector2<float>& position, const std::string& text, float factor, Color colour)
{
    if (!mSprite)
        return;
    for (const PlacedGlyph& p : layoutText(text, factor)) {
        const Glyph& g = mGlyphs[p.glyph];
        // The factor changes only the pen steps; the quad keeps the glyph's own width and height.
        mSprite->setSrcRect(0, Rect(g.x, g.y, g.x + g.w, g.y + g.h), false);
        mSprite->updateUVs();
        mSprite->setPositionXY(position.x + p.advance, position.y);
        mSprite->setSize(Vector2<float>(g.w, g.h));
        for (std::uint32_t v = 0; v < mSprite->getVertexCount(); ++v)
            mSprite->setVertexColor(v, colour);
        mSprite->updateVertices();
        mSprite->draw();
    }
}

} // namespace VX
