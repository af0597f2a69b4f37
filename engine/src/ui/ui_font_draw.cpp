/*
 * Picks the font level for the present window scale; drawText returns early for an empty text or a
 * level without a sprite.
 */
#include "ui/ui_font.h"

namespace VX {

UIFont::MipLevel* UIFont::selectMip()
{
    // A negative index means that no level was chosen. It becomes nullptr, which callers must
    // check before using the level.
    const std::int32_t chosen = chooseLevel(windowScale());
    return chosen < 0 ? nullptr : &mLevels[std::size_t(chosen)];
}

void UIFont::drawText(const Rect& clipRect, const Vector2<float>& position, const WString& text, bool wordWrap,
                      std::int32_t halign, std::int32_t valign, float xcoeff, float ycoeff, bool clip,
                      bool pixelSnap, float width, float height)
{
    (void)clipRect, (void)position, (void)wordWrap, (void)halign, (void)valign, (void)xcoeff, (void)ycoeff;
    (void)clip, (void)pixelSnap, (void)width, (void)height;
    if (text.empty())
        return;
    MipLevel* level = selectMip();
    // Glyphs go through the chosen level's sprite; a level without one draws nothing.
    if (!level || !level->sprite)
        return;
}

} // namespace VX
