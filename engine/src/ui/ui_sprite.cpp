/*
 * Puts a fast sprite into the widget tree. create reads the image keys and builds the sprite
 * before the widget exists; load then applies size and colour to both. draw lends the sprite the
 * widget's place, tint and clip for one draw call, then puts its own position and colour back.
 */
#include "ui/ui_sprite.h"

#include "core/lua_script.h"
#include "render/fast_sprite.h"
#include "render/sprite_manager.h"
#include "ui/ui_script_keys.h"

#include <algorithm>

namespace VX {

UISprite::UISprite(const std::string& name, UIWidget* parent, FastSprite* sprite)
    : UIWidget(name, parent), mSprite(sprite)
{
    if (mSprite) {
        mSize = mSprite->mSize;
        mSpriteColor = mSprite->getCornerColor(0);
    }
}

UISprite::~UISprite()
{
    if (mSprite && mOwnsSprite) {
        if (auto* sprites = SpriteManager<FastSprite>::getSingletonPtr())
            sprites->destroySprite(mSprite);
    }
}

UIWidget* UISprite::create(LuaScript& script, const std::string& id, UIWidget* parent)
{
    const std::string image = readText(script, "imagename");
    const std::string table = readText(script, "tablename");
    std::string package = "default";
    readKey(script, "package", package);
    FastSprite* sprite = nullptr;
    // With either name missing the widget gets no sprite: it draws nothing itself but still holds
    // children.
    if (!image.empty() && !table.empty())
        sprite = SpriteManager<FastSprite>::getSingleton()->createSprite(image, table, package);
    return new UISprite(id, parent, sprite);
}

Vector2<float> UISprite::getSize() const
{
    return Vector2<float>(mSize.x * mScale.x, mSize.y * mScale.y);
}

void UISprite::load(LuaScript& script)
{
    loadCommonProperties(script);
    // The read comes first in the condition, so mSize is stored even without a sprite.
    if (readKey(script, "size", mSize) && mSprite)
        mSprite->mSize = mSize;
    if (readKey(script, "color", mSpriteColor) && mSprite)
        mSprite->setColor(mSpriteColor);
}

void UISprite::draw()
{
    if (!mSprite)
        return;
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    // Colour channels multiply as fractions: 128 and 128 give about 0.25. Alpha uses only the
    // widget's colour and transparency.
    const Color tint(unit(mSpriteColor.r() / 255.0f * (mColor.r() / 255.0f)),
                     unit(mSpriteColor.g() / 255.0f * (mColor.g() / 255.0f)),
                     unit(mSpriteColor.b() / 255.0f * (mColor.b() / 255.0f)),
                     unit(mColor.a() / 255.0f * mTransparency));
    mSprite->setColor(tint);
    mSprite->mClipping = mClipping;
    if (mClipping)
        mSprite->mClipRect = mClipRect;
    // The sprite's own position acts as an offset from the widget. Without the restore below, the
    // absolute position would be added again every frame.
    const Vector2<float> own = mSprite->mPosition;
    mSprite->mPosition = getAbsolutePosition() + own;
    mSprite->mScale = mScale;
    mSprite->draw();
    mSprite->mPosition = own;
    mSprite->setColor(mSpriteColor);
}

} // namespace VX
