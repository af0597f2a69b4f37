/*
 * Turns a cell's neighbours into wall flags, the flags into a list of sprite indices with
 * positions, and that list into draw calls. The placement is plain geometry in static methods that
 * receive the sprite sizes as an argument, so it needs no loaded sprite. One sprite per index
 * serves all cells, which is why drawing sets position and colour again for each piece. The
 * sprites come from the sprite manager in the constructor and go back to it in the destructor.
 */
#include "game/game_elements/field_objects/wall_sprites.h"

#include "core/color.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

// Rows grow downwards, so the top neighbour is at y - 1; the four results must keep the member
// order top, right, bottom, left.
CellWalls CellWalls::around(VX::Vector2<int> cell, const std::function<bool(VX::Vector2<int>)>& inChannel)
{
    return {!inChannel({cell.x, cell.y - 1}), !inChannel({cell.x + 1, cell.y}), !inChannel({cell.x, cell.y + 1}),
            !inChannel({cell.x - 1, cell.y})};
}

// Without a manager the array keeps its null pointers, which sizes() and draw() skip.
WallSprites::WallSprites(const char* nameFormat, const std::string& script)
{
    auto* manager = VX::SpriteManager<VX::Sprite>::getSingletonPtr();
    if (!manager)
        return;
    for (int k = 0; k < kCount; ++k)
    {
        char name[96];
        // The pattern must take exactly one int; a name over 95 characters is cut.
        std::snprintf(name, sizeof name, nameFormat, k);
        mSprites[k] = manager->loadSprite(script, name, "default");
    }
}

WallSprites::~WallSprites()
{
    // Looked up again, not kept from the constructor, so a manager that is gone by now is noticed.
    auto* manager = VX::SpriteManager<VX::Sprite>::getSingletonPtr();
    if (!manager)
        return;
    for (VX::Sprite* sprite : mSprites)
        manager->destroySprite(sprite);
}

WallSprites::Sizes WallSprites::sizes() const
{
    Sizes sizes{};
    for (int k = 0; k < kCount; ++k)
        if (mSprites[k])
            sizes[k] = mSprites[k]->getSize();
    return sizes;
}

// Top and left pieces move outwards by their own size, right and bottom ones start at the cell's
// far edge. With corner (100, 100), a 50 x 50 cell and a top wall 8 high, the top piece goes to
// (100, 92) and the bottom one to (100, 150).
std::vector<WallSprites::Piece> WallSprites::walls(const CellWalls& flags, VX::Vector2<float> corner,
                                                   VX::Vector2<float> cell, const Sizes& sizes)
{
    const float x = corner.x, y = corner.y;
    std::vector<Piece> pieces;
    if (flags.top)
        pieces.push_back({0, {x, y - sizes[0].y}});
    if (flags.right)
        pieces.push_back({1, {x + cell.x, y}});
    if (flags.bottom)
        pieces.push_back({2, {x, y + cell.y}});
    if (flags.left)
        pieces.push_back({3, {x - sizes[3].x, y}});
    return pieces;
}

// Two adjacent walls give a piece where they meet. If the cell has just those two, an extra piece
// comes before it for the opposite corner: left and top alone give 8 at (x + w, y + h), then 4. A
// cell with all four walls gets 5, 6, 7, 4 and no extra.
std::vector<WallSprites::Piece> WallSprites::corners(const CellWalls& flags, VX::Vector2<float> corner,
                                                     VX::Vector2<float> cell, const Sizes& sizes)
{
    const float x = corner.x, y = corner.y, w = cell.x, h = cell.y;
    const bool t = flags.top, r = flags.right, b = flags.bottom, l = flags.left;
    std::vector<Piece> pieces;
    if (t && r && !b && !l)
        pieces.push_back({11, {x - sizes[11].y, y + h}});
    if (t && r)
        pieces.push_back({5, {x + w, y + 1.0f - sizes[0].y}});
    if (r && b && !l && !t)
        pieces.push_back({10, {x - sizes[10].x, y - sizes[10].y}});
    if (r && b)
        pieces.push_back({6, {x + w, y + h}});
    if (b && l && !t && !r)
        pieces.push_back({9, {x + w, y - sizes[9].y}});
    if (b && l)
        pieces.push_back({7, {x + 1.0f - sizes[7].x, y + h}});
    if (l && t && !r && !b)
        pieces.push_back({8, {x + w, y + h}});
    // The added 1 makes the piece overlap the cell's corner by a pixel.
    if (l && t)
        pieces.push_back({4, {x + 1.0f - sizes[4].x, y + 1.0f - sizes[4].y}});
    return pieces;
}

void WallSprites::draw(const std::vector<Piece>& pieces, float visibility) const
{
    for (const Piece& piece : pieces)
    {
        VX::Sprite* sprite = mSprites[piece.sprite];
        if (!sprite)
            continue;
        // The wall's side pieces and corners take their tint from the top wall.
        const bool fromTop = piece.sprite == 1 || (piece.sprite >= 4 && piece.sprite <= 7);
        // Pieces 2, 3 and 8 to 11 keep their own tint, as do the others when the top wall's sprite
        // is missing.
        const VX::Sprite* tintSource = fromTop && mSprites[0] ? mSprites[0] : sprite;
        const VX::Color own = tintSource->getVertexColor(0);
        sprite->setPosition(piece.position);
        // Visibility replaces the alpha and leaves red, green and blue as read, so repeated draws
        // don't drift. The clamp keeps the cast within a byte: 0.5 gives 127.
        sprite->setColor(VX::Color::fromBytes(own.r(), own.g(), own.b(), static_cast<std::uint8_t>(255.0f * std::clamp(visibility, 0.0f, 1.0f))));
        sprite->updateVertices();
        sprite->draw();
    }
}

void WallSprites::drawWalls(const CellWalls& flags, VX::Vector2<float> corner, VX::Vector2<float> cell, float visibility) const
{
    draw(walls(flags, corner, cell, sizes()), visibility);
}

void WallSprites::drawCorners(const CellWalls& flags, VX::Vector2<float> corner, VX::Vector2<float> cell, float visibility) const
{
    draw(corners(flags, corner, cell, sizes()), visibility);
}
