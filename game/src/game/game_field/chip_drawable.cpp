#include "game/game_field/chip_drawable.h"

#include "core/lua_script.h"
#include "core/random.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/field_light.h"
#include "game/game_field/render/field_light_list.h"
#include "game/game_field/lua_list.h"

#include <algorithm>
#include <utility>

namespace {

// The entry of the current table's list `key` at position `index` (from 0, iteration order);
// empty when the list is missing or shorter.
std::string listEntry(LuaScript& script, const char* key, int index)
{
    std::string found;
    if (!script.openTable(key))
        return found;
    int position = 0;
    forEachListElement(script, [&](LuaScript& s) {
        if (position++ == index)
            LuaScript::convertString(s.getState(), -1, &found);
    });
    script.closeTable();
    return found;
}

} // namespace

SpriteDrawable::SpriteDrawable(std::string file, std::string table, std::string lightTable, std::int32_t layer)
    : Drawable(layer), mLightTable(std::move(lightTable)), mFile(std::move(file)), mTable(std::move(table))
{
}

LightSpriteDrawable::LightSpriteDrawable(std::string file, std::string lightTable, std::int32_t layer)
    : Drawable(layer), mFile(std::move(file)), mLightTable(std::move(lightTable))
{
}

AnimSpriteDrawable::AnimSpriteDrawable(std::string file, std::string table, std::int32_t layer)
    : Drawable(layer), mFile(std::move(file)), mTable(std::move(table))
{
}

ParticleFXDrawable::ParticleFXDrawable(std::string name, std::int32_t layer) : Drawable(layer), mName(std::move(name)) {}

LightSourceDrawable::LightSourceDrawable(VX::Color color, float pulsar, float range, std::int32_t layer)
    : Drawable(layer), mColor(color), mPulsar(pulsar), mRange(range)
{
}

LightSourceDrawable::~LightSourceDrawable()
{
    if (mLight)
        mLightList->remove(mLight);
}

Drawable* LightSourceDrawable::clone() const { return new LightSourceDrawable(mColor, mPulsar, mRange, mLayer); }

void LightSourceDrawable::draw(float x, float y)
{
    if (!mLight)
    {
        if (!mLightList)
            return;
        mLight = new FieldPointColorLight(mRange, mColor);
        mLightList->add(mLight);
    }
    const GameField* field = mLightList->getField();
    mLight->mPosition = VX::Vector2<float>(x + field->mCellWidth / 2.0f, y + field->mCellHeight / 2.0f);
}

void LightSourceDrawable::update(float dt)
{
    if (!mLight)
        return;
    mFlickerTimer += dt;
    if (mFlickerTimer > 0.1f)
    {
        mFlickerTarget = mPulsar > 0.0f ? mPulsar * float(VX::rand15()) / 32767.0f : 0.0f;
        mFlickerTimer = 0.0f;
    }
    mFlickerValue += (mFlickerTarget - mFlickerValue) * 0.3f;
    // Clamped: a flicker above the drawable's alpha would wrap into a bright light.
    const float alpha = std::clamp(mAlpha - mFlickerValue, 0.0f, 1.0f);
    mLight->mColor = mColor * VX::Color::fromFloats(1.0f, 1.0f, 1.0f, alpha);
    mLight->setRadius((mFlickerValue + 1.0f - mPulsar / 2.0f) * mRange);
}

SceneNodeDrawable::SceneNodeDrawable(std::string file, std::int32_t layer) : Drawable(layer), mFile(std::move(file)) {}

Drawable* Drawable::create(LuaScript& script, int colourIndex)
{
    std::string type;
    std::string file;
    std::int32_t layer = 0;
    script.getString("type", &type);
    script.getString("file", &file);
    script.getInt("layout", &layer);

    if (type == "Sprite")
        return new SpriteDrawable(file, listEntry(script, "tables", colourIndex),
                                  listEntry(script, "lightTable", colourIndex), layer);
    if (type == "AnimSprite")
        return new AnimSpriteDrawable(file, listEntry(script, "tables", colourIndex), layer);
    if (type == "ParticleFX")
        return new ParticleFXDrawable(file, layer);
    if (type == "SceneNode")
        return new SceneNodeDrawable(file, layer);
    if (type == "Light")
    {
        VX::Color color;
        float pulsar = 0.0f;
        float range = 150.0f;
        script.getColor("color", &color);
        if (!script.getFloat("pulsar", &pulsar))
            pulsar = 0.0f;
        if (!script.getFloat("range", &range))
            range = 150.0f;
        return new LightSourceDrawable(color, pulsar, range, layer);
    }
    return nullptr;
}
