// The sprite kinds of chip drawables: the sprite, its light layer and the animated sprite.
#include "game/game_field/chip_drawable.h"

#include "core/lua_script.h"
#include "core/raise_error.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/render/field_light_list.h"
#include "render/animation.h"
#include "render/render_data.h"
#include "render/render_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/sprite_vertices.h"
#include "render/texture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Sprites = VX::SpriteManager<VX::Sprite>;

// The sprite of `table` in a description script of the chip manager's cache; a missing script or
// table is fatal. Null while the field runs without sprites.
VX::Sprite* spriteOfTable(const std::string& file, const std::string& table)
{
    // Both singletons are needed: the script comes from the chip manager's cache and the sprite
    // from the sprite manager, so the lack of either gives null instead of an error.
    Sprites* sprites = Sprites::getSingletonPtr();
    ChipManager* chips = ChipManager::getSingletonPtr();
    if (!sprites || !chips)
        return nullptr;
    LuaScript* script = chips->getScript(file);
    if (!script->openTable(table.c_str()))
        VX::raiseError("VX", "", "chip_behavior_drawable", __LINE__);
    VX::Sprite* sprite = sprites->createSpriteFromTable(*script);
    // The cached script is shared by the drawables that read this file, so the table opened above
    // is closed again before the next one looks up its own.
    script->closeTable();
    return sprite;
}

// Gives a copied drawable a sprite of its own. draw writes position, scale and colours into the
// sprite and the destructor destroys it, so two drawables must not hold the same one.
VX::Sprite* copyOf(const VX::Sprite* sprite)
{
    Sprites* sprites = Sprites::getSingletonPtr();
    return sprite && sprites ? sprites->cloneSprite(*sprite) : nullptr;
}

void destroy(VX::Sprite* sprite)
{
    // The manager is looked up at the time of destruction; once it is gone, nothing is done with
    // the pointer.
    if (Sprites* sprites = Sprites::getSingletonPtr())
        sprites->destroySprite(sprite);
}

// The drawable's clipping and alpha on the sprite (every vertex white with the drawable's alpha).
void applyClipAndAlpha(VX::Sprite& sprite, const Drawable& drawable)
{
    if (sprite.isClipping() != drawable.mClipEnabled)
        sprite.setClipping(drawable.mClipEnabled);
    if (drawable.mClipEnabled)
        sprite.setClipRect(drawable.mClipRect);
    // The clamp keeps the product within a byte: 0.5 gives 127.5, rounded to 128, while an
    // unclamped 1.2 would give 306 and wrap to 50.
    const auto alpha = std::uint8_t(std::lround(std::clamp(drawable.mAlpha, 0.0f, 1.0f) * 255.0f));
    const VX::Color white = VX::Color::fromBytes(255, 255, 255, alpha);
    for (std::uint32_t i = 0; i < sprite.getVertexCount(); ++i)
        sprite.setVertexColor(i, white);
}

} // namespace

// ---- SpriteDrawable ----

SpriteDrawable::SpriteDrawable(std::string file, std::string table, std::string lightTable, std::int32_t layer)
    : Drawable(layer), mLightTable(std::move(lightTable)), mFile(std::move(file)), mTable(std::move(table))
{
    // Uses the members, not the parameters, whose strings have already been moved away.
    mSprite = spriteOfTable(mFile, mTable);
}

SpriteDrawable::SpriteDrawable(const SpriteDrawable& other)
    : Drawable(other), mLightTable(other.mLightTable), mFile(other.mFile), mTable(other.mTable),
      mSprite(copyOf(other.mSprite))
{
}

SpriteDrawable::~SpriteDrawable() { destroy(mSprite); }

// (x, y) is the top-left corner of the cell; the sprite is scaled with the cell and centred in it.
void SpriteDrawable::draw(float x, float y)
{
    if (!mSprite)
        return;
    applyClipAndAlpha(*mSprite, *this);
    // Sprites are authored for 90 x 90 cells.
    const float scaleX = mCellWidth / 90.0f;
    const float scaleY = mCellHeight / 90.0f;
    mSprite->setScaleXY(scaleX, scaleY);
    const VX::Vector2<float>& size = mSprite->getSize();
    // Half the cell minus half the scaled sprite: a sprite 60 wide in a cell 45 wide has scale 0.5
    // and starts 22.5 - 15 = 7.5 right of x.
    mSprite->setPositionXY(x + mCellWidth / 2.0f - size.x * scaleX / 2.0f, y + mCellHeight / 2.0f - size.y * scaleY / 2.0f);
    mSprite->updateVertices();
    mSprite->draw();
}

// ---- LightSpriteDrawable ----

LightSpriteDrawable::LightSpriteDrawable(std::string file, std::string lightTable, std::int32_t layer)
    : Drawable(layer), mFile(std::move(file)), mLightTable(std::move(lightTable))
{
    // An empty light table leaves the mesh null, and draw then returns at once.
    if (!mLightTable.empty())
        build();
}

// The mesh is copied in depth because draw rewrites its positions and colours for each drawable's
// own place on the field.
LightSpriteDrawable::LightSpriteDrawable(const LightSpriteDrawable& other)
    : Drawable(other), mFile(other.mFile), mLightTable(other.mLightTable),
      mMesh(other.mMesh ? std::make_unique<VX::RenderData>(*other.mMesh) : nullptr), mWidth(other.mWidth),
      mHeight(other.mHeight)
{
}

LightSpriteDrawable::~LightSpriteDrawable() = default;

// Makes a temporary sprite only to read its size, texture and texture rectangle, and keeps a mesh
// of 3 x 3 quads. Texture coordinates are set here once; positions and colours are left to draw.
void LightSpriteDrawable::build()
{
    Sprites* sprites = Sprites::getSingletonPtr();
    if (!sprites)
        return;
    VX::Sprite* sprite = sprites->createSprite(mFile, mLightTable, "default");
    // 9 quads of 4 corners each; neighbouring quads do not share vertices.
    mMesh = VX::makeQuadRenderData(36);
    VX::blendMode(*mMesh) = VX::RenderData::BlendAdd;
    mWidth = sprite->getSize().x;
    mHeight = sprite->getSize().y;
    VX::Texture* texture = sprite->getTexture();
    float invWidth = 0.0f;
    float invHeight = 0.0f;
    if (texture)
    {
        // The mesh keeps the texture after the sprite is destroyed below, so it takes a reference
        // of its own first.
        texture->addRef();
        mMesh->mTextures.push_back(texture);
        VX::inverseTextureSize(texture, invWidth, invHeight);
    }
    const VX::Vector2<float> from = sprite->getVertexUV(0, 0);
    const VX::Vector2<float> to = sprite->getVertexUV(1, 1);
    sprites->destroySprite(sprite);

    // Quad corners in the order top-left, top-right, bottom-right, bottom-left.
    static constexpr int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int corner = 0; corner < 4; ++corner)
            {
                // The corner's place in the sprite as a fraction: column 1 with a right-hand
                // corner gives 2/3, which between from.x = 10 and to.x = 70 is 50, then scaled by
                // the inverse texture width.
                const float i = float(column + kCorner[corner][0]) / 3.0f;
                const float j = float(row + kCorner[corner][1]) / 3.0f;
                VX::setVertexUV(*mMesh, std::uint32_t((row * 3 + column) * 4 + corner),
                                (from.x + (to.x - from.x) * i) * invWidth, (from.y + (to.y - from.y) * j) * invHeight);
            }
}

// Sums the lights at the 16 points of a 4 x 4 grid, then hands those points to the 36 vertices, so
// a point shared by several quads is computed once. Nothing is drawn when no light touches the
// sprite.
void LightSpriteDrawable::draw(float x, float y)
{
    if (!mMesh || !mLightList)
        return;
    // The light keeps its own size and may reach beyond the cell: width 120 in a cell 90 wide at x
    // = 100 starts at 100 + 45 - 60 = 85.
    const VX::Vector2<float> topLeft(x + mCellWidth / 2.0f - mWidth / 2.0f, y + mCellHeight / 2.0f - mHeight / 2.0f);
    mTouching.clear();
    if (!mLightList->collectTouching(mTouching, topLeft))
        return;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
        {
            VX::Vector2<float> point(topLeft.x + float(i) / 3.0f * mWidth, topLeft.y + float(j) / 3.0f * mHeight);
            if (mClipEnabled)
            {
                // Points outside the clip rectangle are pulled onto its edge before the light is
                // summed, so each colour belongs to the place where the vertex really lies. A quad
                // wholly outside collapses to no area. std::clamp needs left <= right and top <=
                // bottom.
                point.x = std::clamp(point.x, mClipRect.left, mClipRect.right);
                point.y = std::clamp(point.y, mClipRect.top, mClipRect.bottom);
            }
            mPoints[j * 4 + i] = {point.x, point.y, FieldLightList::sumColors(mTouching, point)};
        }
    static constexpr int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int corner = 0; corner < 4; ++corner)
            {
                // Row 1, column 2, corner 2 (bottom-right) reads point 2 * 4 + 3 = 11 and fills
                // vertex 5 * 4 + 2 = 22, the same vertex numbering as in build.
                const MeshPoint& point = mPoints[(row + kCorner[corner][1]) * 4 + column + kCorner[corner][0]];
                const std::uint32_t vertex = std::uint32_t((row * 3 + column) * 4 + corner);
                float* position = VX::vertexPosition(*mMesh, vertex);
                position[0] = point.x;
                position[1] = point.y;
                position[2] = 1.0f;
                // The drawable's alpha scales the light's own: 200 at mAlpha 0.5 becomes 100.
                const auto alpha = std::uint8_t(std::lround(float(point.color.a()) * std::clamp(mAlpha, 0.0f, 1.0f)));
                *VX::vertexColor(*mMesh, vertex) =
                    VX::Color::fromBytes(point.color.r(), point.color.g(), point.color.b(), alpha).argb;
            }
    if (auto* render = VX::RenderSystem::getSingletonPtr())
        render->drawRenderData(mMesh.get());
}

// ---- AnimSpriteDrawable ----

AnimSpriteDrawable::AnimSpriteDrawable(std::string file, std::string table, std::int32_t layer)
    : Drawable(layer), mFile(std::move(file)), mTable(std::move(table))
{
    mSprite = spriteOfTable(mFile, mTable);
    // Without a sprite there is no animation either; draw and update then do nothing.
    if (!mSprite)
        return;
    mAnimation = std::make_unique<VX::Animation>();
    mSprite->bindAnimation(*mAnimation);
    mAnimation->loadFromLua(mTable, mFile, "default");
    // Set after the load, so the animation loops and plays whatever the load left in these fields.
    mAnimation->mLooped = true;
    mAnimation->mPlaying = true;
}

AnimSpriteDrawable::AnimSpriteDrawable(const AnimSpriteDrawable& other)
    : Drawable(other), mFile(other.mFile), mTable(other.mTable), mSprite(copyOf(other.mSprite))
{
    if (!mSprite || !other.mAnimation)
        return;
    mAnimation = std::make_unique<VX::Animation>(*other.mAnimation);
    // The copied animation has to write into this drawable's sprite, not into the one it was
    // copied from.
    mSprite->bindAnimation(*mAnimation);
    // The copy starts out playing even if the source was stopped by a deactivation.
    mAnimation->mLooped = true;
    mAnimation->mPlaying = true;
}

AnimSpriteDrawable::~AnimSpriteDrawable()
{
    // The animation writes into the sprite: it goes first.
    mAnimation.reset();
    destroy(mSprite);
}

void AnimSpriteDrawable::draw(float x, float y)
{
    if (!mSprite)
        return;
    // True when the drawable was active before and no longer is.
    const bool justDeactivated = !mActive && mPreviousActive;
    // Deactivation always rewinds; activation does so only with mRestartOnActivate.
    if (mAnimation && ((mRestartOnActivate && isJustActivated()) || justDeactivated))
    {
        mAnimation->mTime = 0.0f;
        // A step of zero time puts the state at time 0 into the sprite before it is drawn below.
        // After a deactivation mPlaying then becomes false, after an activation true.
        mAnimation->update(0.0f);
        mAnimation->mPlaying = mActive;
    }
    applyClipAndAlpha(*mSprite, *this);
    mSprite->setPositionXY(x, y);
    mSprite->updateVertices();
    mSprite->draw();
}

void AnimSpriteDrawable::update(float dt)
{
    if (mAnimation)
        mAnimation->update(dt);
}
