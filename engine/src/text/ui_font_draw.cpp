/*
 * Draws UI text glyph by glyph through one reused sprite. Each text routine calls beginDraw, which
 * picks the texture level for the window scale and resets the sprite, then walks the characters
 * and issues one draw per glyph. Positions and advances come from level 0 while the source
 * rectangle comes from the chosen level, so line breaks and spacing do not change when another
 * level is picked.
 */
#include "text/ui_font.h"

#include "render/fast_sprite.h"
#include "render/sprite_manager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace VX {

UIFont::MipLevel* UIFont::selectMip()
{
    const std::int32_t chosen = chooseLevel(windowScale());
    if (chosen < 0)
        return nullptr;
    // Only the chosen level keeps a sprite, and with it its texture.
    SpriteManager<FastSprite>* sprites = SpriteManager<FastSprite>::getSingletonPtr();
    for (std::uint32_t k = 0; k < mLevelCount; ++k) {
        MipLevel& level = mLevels[k];
        if (std::int32_t(k) != chosen && level.sprite) {
            if (sprites)
                sprites->destroySprite(level.sprite);
            // Cleared even when there is no manager, so that choosing this level again later
            // creates a new sprite instead of using a stale pointer.
            level.sprite = nullptr;
        }
    }
    MipLevel& level = mLevels[std::size_t(chosen)];
    if (!level.sprite && sprites)
        level.sprite = sprites->createSpriteFromTexture(level.image, level.package);
    return &level;
}

// The level can be set even when the result is null, so callers test the sprite. Angle, scale and
// rotation centre are reset because the sprite is reused: without this, a drawTextRotated call
// would leave the next text turned and scaled.
FastSprite* UIFont::beginDraw(const void* text, std::size_t length, MipLevel*& level)
{
    level = nullptr;
    if (!text || length == 0 || mLevelCount == 0)
        return nullptr;
    level = selectMip();
    if (!level || !level->sprite)
        return nullptr;
    FastSprite* sprite = level->sprite;
    sprite->setColor(mColor);
    sprite->mAngle = 0.0f;
    sprite->mScale = Vector2<float>(1.0f, 1.0f);
    sprite->mRotCenter = Vector2<float>();
    return sprite;
}

// The index is looked up in the given level's own list, which must have an entry for it. The size
// comes from the caller: a glyph 20 wide in level 0 and 10 wide in a level of scale 0.5 is cut
// from the 10 wide rectangle but still drawn 20 wide.
void UIFont::drawGlyph(FastSprite& sprite, const MipLevel& level, std::uint16_t glyph, const Vector2<float>& position,
                       const Vector2<float>& size, bool clip, const Rect& clipRect)
{
    const GlyphRect& g = level.glyphs[glyph];
    // Setting the rectangle rewrites the UVs, undoing what clipping the previous glyph left there.
    sprite.setSrcRect(0, Rect(g.x, g.y, g.x + g.w, g.y + g.h));
    sprite.mSize = size;
    sprite.mPosition = position;
    sprite.mClipping = clip;
    if (clip)
        sprite.mClipRect = clipRect;
    sprite.draw();
}

void UIFont::drawText(const Rect& clipRect, const Vector2<float>& position, const WString& text, bool wordWrap,
                      std::int32_t halign, std::int32_t valign, float xcoeff, float ycoeff, bool clip,
                      bool pixelSnap, float width, float height)
{
    MipLevel* level = nullptr;
    FastSprite* sprite = beginDraw(text.data(), text.size(), level);
    if (!sprite)
        return;
    const float scale = windowScale();
    forEachGlyph(position, text, wordWrap, halign, valign, xcoeff, ycoeff, width, height,
                 [&](char16_t, std::uint16_t glyph, float x, float y) {
                     Vector2<float> at(x, y);
                     if (pixelSnap)
                         at = snapToPixel(at, scale);
                     const GlyphRect& base = mLevels[0].glyphs[glyph];
                     drawGlyph(*sprite, *level, glyph, at, Vector2<float>(base.w, base.h), clip, clipRect);
                 });
}

void UIFont::drawString(const Rect& clipRect, const Vector2<float>& position, const std::string& text,
                        std::int32_t centreVertically, float xcoeff, float ycoeff, bool clip, float height)
{
    MipLevel* level = nullptr;
    FastSprite* sprite = beginDraw(text.data(), text.size(), level);
    if (!sprite)
        return;
    const float scale = windowScale();
    // Only 1 centres: a height of 40 and a line of 20 give a top of 10.
    const float top = centreVertically == 1 ? (height - lineHeight(ycoeff)) * 0.5f : 0.0f;
    float advance = 0.0f;
    for (char byte : text) {
        // Bytes above 0x7F widen as signed values to the codes 0xFF80..0xFFFF.
        const auto code = char16_t(std::uint16_t(std::int16_t(static_cast<signed char>(byte))));
        const std::uint16_t glyph = glyphIndex(code);
        if (glyph == kNoGlyph)
            continue;
        const GlyphRect& base = mLevels[0].glyphs[glyph];
        drawGlyph(*sprite, *level, glyph, snapToPixel(Vector2<float>(position.x + advance, position.y + top), scale),
                  Vector2<float>(base.w, base.h), clip, clipRect);
        // The factor stretches the spacing, not the glyph: with xcoeff 2, spacing 5 and width 8
        // the next glyph starts 18 further on.
        advance += xcoeff * mLetterSpacing + base.w;
    }
}

// Places the line unturned, then turns each glyph's corner about the pivot, while the sprite's own
// angle turns the glyph image. Nothing wraps here: a line wider than the box gets a negative
// offset.
void UIFont::drawTextRotated(const Vector2<float>& scale, const Vector2<float>& pivot, const Vector2<float>& position,
                             const WString& text, float angle, const Vector2<float>& boxSize, float xcoeff,
                             float ycoeff)
{
    MipLevel* level = nullptr;
    FastSprite* sprite = beginDraw(text.data(), text.size(), level);
    if (!sprite)
        return;
    const float windowScaleNow = windowScale();
    const float lineWidth = measureString(text.data(), text.data() + text.size(), xcoeff);
    const float h = lineHeight(ycoeff);
    const Vector2<float> offset((boxSize.x - lineWidth) * 0.5f, (boxSize.y - h) * 0.5f);
    Vector2<float> centre = pivot;
    // Compared exactly, so a pivot merely close to these values is used as given.
    if (pivot.x == 0.00001f && pivot.y == 0.00001f)
        centre = Vector2<float>(position.x + std::max(lineWidth, 0.0f) * 0.5f, position.y + h * 0.5f);
    sprite->mScale = scale;
    sprite->mAngle = angle;
    float advance = 0.0f;
    for (char16_t code : text) {
        const std::uint16_t glyph = glyphIndex(code);
        if (glyph == kNoGlyph)
            continue;
        const GlyphRect& base = mLevels[0].glyphs[glyph];
        // Offset and advance are both scaled: a box of 200, a line of 100 and a scale of 2 put the
        // first glyph 100 to the right of the position, before turning.
        Vector2<float> at(position.x + (offset.x + advance) * scale.x, position.y + offset.y * scale.y);
        rotatePoint(at, angle, centre.x, centre.y);
        drawGlyph(*sprite, *level, glyph, snapToPixel(at, windowScaleNow), Vector2<float>(base.w, base.h), false,
                  Rect());
        advance += xcoeff * mLetterSpacing + base.w;
    }
}

void UIFont::drawTextTransformed(const Vector2<float>& boxSize, const Matrix3& matrix, const WString& text,
                                 bool wordWrap, std::int32_t halign, std::int32_t valign, float xcoeff, float ycoeff,
                                 bool clip, const Rect& clipRect, bool pixelSnap, std::int32_t maxGlyphs)
{
    MipLevel* level = nullptr;
    FastSprite* sprite = beginDraw(text.data(), text.size(), level);
    if (!sprite)
        return;
    const float scale = windowScale();
    // Neighbouring floats around 1.0 differ by far more than FLT_MIN, so this holds for any scale
    // other than exactly 1.0.
    const bool scaledLevel = std::fabs(level->scale - 1.0f) > FLT_MIN;
    // Cuts towards zero to whole window pixels: at window scale 2, 10.7 becomes 21.4, then 21,
    // then 10.5. The test avoids a division by zero.
    auto truncate = [scale](float value) { return scale > 0.0f ? std::trunc(value * scale) / scale : value; };
    sprite->mPosition = Vector2<float>();
    std::int32_t drawn = 0;
    forEachGlyph(Vector2<float>(), text, wordWrap, halign, valign, xcoeff, ycoeff, boxSize.x, boxSize.y,
                 [&](char16_t, std::uint16_t glyph, float u, float v) {
                     // The layout walk cannot be stopped from here, so the remaining glyphs are
                     // passed over one by one. Characters without a glyph never get here and do
                     // not count.
                     if (maxGlyphs > 0 && drawn >= maxGlyphs)
                         return;
                     const GlyphRect& g = level->glyphs[glyph];
                     // Dividing by the level's scale returns to layout units: 10 wide at scale 0.5
                     // gives 20.
                     Vector2<float> size(g.w / level->scale, g.h / level->scale);
                     Vector2<float> at(matrix.m00 * u + matrix.m10 * v + matrix.m20,
                                       matrix.m01 * u + matrix.m11 * v + matrix.m21);
                     if (pixelSnap) {
                         at = Vector2<float>(truncate(at.x), truncate(at.y));
                         if (scaledLevel)
                             size = Vector2<float>(truncate(size.x), truncate(size.y));
                     }
                     sprite->setSrcRect(0, Rect(g.x, g.y, g.x + g.w, g.y + g.h));
                     sprite->mSize = size;
                     sprite->updateUVs();
                     if (clip) {
                         sprite->mClipping = true;
                         sprite->mClipRect = clipRect;
                     } else if (sprite->mClipping) {
                         sprite->mClipping = false;
                         sprite->updateUVs();
                     }
                     // Keeps the caller's turn and scale but takes the glyph's own transformed
                     // corner as translation, which is why the sprite's position is zero.
                     Matrix3 glyphMatrix;
                     glyphMatrix.m00 = matrix.m00;
                     glyphMatrix.m01 = matrix.m01;
                     glyphMatrix.m10 = matrix.m10;
                     glyphMatrix.m11 = matrix.m11;
                     glyphMatrix.m20 = at.x;
                     glyphMatrix.m21 = at.y;
                     sprite->drawTransformed(glyphMatrix);
                     ++drawn;
                 });
}

} // namespace VX
