/*
 * Builds drawables from Lua tables and implements the effect, light and scene kinds.
 * Drawable::create() reads the type and constructs the matching class; clones of these three kinds
 * start without their effect, light or scene and obtain it later, in update() or draw(). The owner
 * sets the active flag, alpha and light list on the base class, and each kind applies what it
 * needs when it is updated or drawn. What was obtained is given back or freed when the drawable is
 * destroyed.
 */
#include "game/game_field/chip_drawable.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/lua_script.h"
#include "core/random.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/field_light.h"
#include "game/game_field/render/field_light_list.h"
#include "game/game_field/lua_list.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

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
    // The walk does not stop at the match; position counts on, so just one element is converted.
    forEachListElement(script, [&](LuaScript& s) {
        if (position++ == index)
            LuaScript::convertString(s.getState(), -1, &found);
    });
    script.closeTable();
    return found;
}

} // namespace

ParticleFXDrawable::ParticleFXDrawable(std::string name, std::int32_t layer) : ParticleFXDrawable(std::move(name), layer, true)
{
}

ParticleFXDrawable::ParticleFXDrawable(std::string name, std::int32_t layer, bool take)
    : Drawable(layer), mName(std::move(name))
{
    if (take)
        takeEffect();
}

ParticleFXDrawable::~ParticleFXDrawable()
{
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        particles->releaseFX(mEffect);
}

// Asked again at each use until an effect exists, so a drawable made before the particle system
// still gets one later.
bool ParticleFXDrawable::takeEffect()
{
    if (!mEffect)
        if (auto* particles = VX::ParticleSystem::getSingletonPtr())
            mEffect = particles->createFX(mName);
    return mEffect != nullptr;
}

bool ParticleFXDrawable::isPlaying() const { return mEffect && !mEffect->isDead(); }

void ParticleFXDrawable::update(float dt)
{
    // The order of the test matters: an inactive drawable does not take an effect here.
    if (mActive && takeEffect())
        mEffect->update(dt);
}

void ParticleFXDrawable::draw(float x, float y)
{
    if (!takeEffect())
        return;
    // True until setActive(true) is called a second time, so the owner has to call setActive()
    // before each draw or the effect restarts every time.
    if (isJustActivated())
        mEffect->restart();
    mEffect->mPosition = VX::Vector2<float>(x, y);
    mEffect->setAlpha(mAlpha);
    mEffect->draw();
}

LightSourceDrawable::LightSourceDrawable(VX::Color color, float pulsar, float range, std::int32_t layer)
    : Drawable(layer), mColor(color), mPulsar(pulsar), mRange(range)
{
}

LightSourceDrawable::~LightSourceDrawable()
{
    if (mLight)
        mLightList->remove(mLight);
}

// The clone gets neither the light nor the light list; mLightList has to be set on it before
// draw() can make a light.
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
    // x and y are the cell's corner: with a cell 90 wide, x = 180 puts the light at 225.
    mLight->mPosition = VX::Vector2<float>(x + field->mCellWidth / 2.0f, y + field->mCellHeight / 2.0f);
}

void LightSourceDrawable::update(float dt)
{
    if (!mLight)
        return;
    mFlickerTimer += dt;
    if (mFlickerTimer > 0.1f)
    {
        // The new target lies between 0 and mPulsar.
        mFlickerTarget = mPulsar > 0.0f ? mPulsar * float(VX::rand15()) / 32767.0f : 0.0f;
        mFlickerTimer = 0.0f;
    }
    // Covers 30% of the remaining way per call, whatever dt is. Both values start at 1, so the
    // light is dark at first; with a target of 0 the value then goes 1, 0.7, 0.49 and the light
    // fades in.
    mFlickerValue += (mFlickerTarget - mFlickerValue) * 0.3f;
    // Clamped: a flicker above the drawable's alpha would wrap into a bright light.
    const float alpha = std::clamp(mAlpha - mFlickerValue, 0.0f, 1.0f);
    mLight->mColor = mColor * VX::Color::fromFloats(1.0f, 1.0f, 1.0f, alpha);
    // The radius swings around mRange: with mPulsar = 0.4 and mRange = 150, flicker values from 0
    // to 0.4 give 120 to 180.
    mLight->setRadius((mFlickerValue + 1.0f - mPulsar / 2.0f) * mRange);
}

SceneNodeDrawable::SceneNodeDrawable(std::string file, std::int32_t layer) : Drawable(layer), mFile(std::move(file))
{
    loadScene();
}

SceneNodeDrawable::~SceneNodeDrawable() = default;

Drawable* SceneNodeDrawable::clone() const
{
    // The swapped arguments select the private constructor, which loads nothing. Until the first
    // update() loads the scene, mLifetime is 0 and isPlaying() is false, so update the clone
    // before asking. The copied mElapsed counts against its lifetime.
    auto* copy = new SceneNodeDrawable(mLayer, mFile);
    copy->mRestartOnActivate = mRestartOnActivate;
    copy->mElapsed = mElapsed;
    return copy;
}

SceneNodeDrawable::SceneNodeDrawable(std::int32_t layer, std::string file) : Drawable(layer), mFile(std::move(file)) {}

void SceneNodeDrawable::loadScene()
{
    mScene.reset();
    // Headless (no sprites to make) the scene is not read at all.
    if (!VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        return;
    mScene.reset(AE::loadScene(mFile.c_str()));
    if (!mScene)
        return;
    mScene->play(true);
    // Set only after a successful load; without a scene the lifetime stays 0.
    mLifetime = 5.0f;
}

void SceneNodeDrawable::draw(float x, float y)
{
    if (!mScene)
        return;
    mScene->setPosition(VX::Vector2<float>(x, y));
    mScene->update(0.0f);
    AE::drawScene(mScene.get());
}

void SceneNodeDrawable::update(float dt)
{
    if (!mScene)
    {
        // This call only loads; its dt is not counted. A scene that failed to load is tried again
        // at each update.
        loadScene();
        return;
    }
    mScene->setColor(VX::Color::fromFloats(1.0f, 1.0f, 1.0f, mAlpha));
    mScene->update(dt);
    mElapsed += dt;
}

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
        // The default is set again on failure, so it holds whatever the getter leaves in the
        // variable.
        if (!script.getFloat("pulsar", &pulsar))
            pulsar = 0.0f;
        if (!script.getFloat("range", &range))
            range = 150.0f;
        return new LightSourceDrawable(color, pulsar, range, layer);
    }
    return nullptr;
}
