/*
 * Turns the field's state into a frame. update ages the score texts, moves the wipe and advances
 * fire particles and lights; draw then has the chips drawn, queues the field effects, sorts the
 * queue by layer and empties it, with particle groups below and above. drawOverlay adds the scene
 * and the fire on top. One value, mFadeValue, drives both the radial wipe of chips and effects and
 * the even fade of the texts. setupFade must run for a level before fadeFactor means anything,
 * since it supplies the centre and radius.
 */
#include "game/game_field/render/game_field_renderer.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/log_system.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_drawable.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/render/field_light.h"
#include "game/game_field/render/field_light_list.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "text/text_manager.h"
#include "text/ui_font.h"
#include "text/ui_font_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

#include <pugixml.hpp>

namespace {

constexpr float kTextLife = 0.8f;
constexpr float kRushTextLife = 1.6f;

// Shared by the removal in update and the animation in scoreTextFrame, so a text is fully
// transparent by the time it is dropped.
float textLife(const GameFieldRenderer::ScoreText& text) { return text.rush ? kRushTextLife : kTextLife; }

// The whole resource through the file system; empty when it cannot be read.
std::string readResource(const char* name)
{
    VX::FileSystem* files = VX::FileSystem::getSingletonPtr();
    std::unique_ptr<VX::File> file(files ? files->openFile("default", name) : nullptr);
    if (!file)
        return {};
    // A negative size counts as empty, and after a short read the string is cut to the bytes that
    // arrived, so the parser never sees the zero padding.
    std::string bytes(std::size_t(std::max(file->size(), 0)), '\0');
    const std::int32_t read = bytes.empty() ? 0 : VX::readFully(*file, bytes.data(), std::int32_t(bytes.size()));
    bytes.resize(std::size_t(std::max(read, 0)));
    return bytes;
}

} // namespace

// The light list has to exist before loadConfig, which may return early, because update and draw
// use it without a further check of the configuration.
GameFieldRenderer::GameFieldRenderer(GameField* field) : mField(field)
{
    mDrawList.reserve(1000);
    // Point lights of chips and the fire rush need a list even when the configuration is missing.
    mLightList = std::make_unique<FieldLightList>(field);
    loadConfig("field_graphics_config_xml");
    if (VX::UIFontManager* fonts = VX::UIFontManager::getSingletonPtr())
        mScoreFont = fonts->getFont("score_font_fnt");
}

GameFieldRenderer::~GameFieldRenderer()
{
    mDrawList.clear();
    mLightList.reset();
    mFieldScene.reset();
    mScoreTexts.clear();
    // The effects are raw pointers obtained from createFX, so each goes back through the particle
    // system; when that singleton is already gone the step is skipped.
    if (VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr())
        for (const FireParticle& fire : mFireParticles)
            particles->releaseFX(fire.effect);
    if (VX::UIFontManager* fonts = VX::UIFontManager::getSingletonPtr())
        fonts->releaseFont(mScoreFont);
}

void GameFieldRenderer::loadConfig(const char* name)
{
    // No key of it is read: it only has to be there and be well formed.
    const std::string bytes = readResource(name);
    pugi::xml_document config;
    if (bytes.empty() || !config.load_buffer(bytes.data(), bytes.size()))
    {
        VX::logMessage("ERROR: Can't load field renderer config: %s", name);
        return;
    }
    // Headless (no sprites to make) the overlay scene is not read.
    if (VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        mFieldScene.reset(AE::loadScene("main_gamefield_xml"));
    loadFireParticles();
}

void GameFieldRenderer::loadFireParticles()
{
    // Read through the packages like every other resource, so data names never reach the disk.
    const char* name = "gamefield_fire_config_xml";
    const std::string bytes = readResource(name);
    pugi::xml_document document;
    if (bytes.empty() || !document.load_buffer(bytes.data(), bytes.size()))
    {
        VX::logMessage("ERROR: Can't open file %s; the field burns without its fire particles", name);
        return;
    }
    VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr();
    if (!particles)
        return;
    // Entries are appended without clearing, so one call places the whole set. A missing document
    // root yields a null node and no iterations; a missing x or y attribute reads as 0.
    for (pugi::xml_node particle = document.child("FireParticles").child("particle"); particle;
         particle = particle.next_sibling())
    {
        VX::ParticleFX* effect = particles->createFX(particle.attribute("file").as_string(), false);
        if (!effect)
            continue;
        // The effect waits inactive on its cell until startFireParticle restarts it.
        effect->mActive = false;
        effect->setEmitCoef(1.0f);
        mFireParticles.push_back({effect, particle.attribute("x").as_int(), particle.attribute("y").as_int(), 1.0f});
    }
}

// Everything is measured from the level grid, and the radius runs from the centre to the far
// corner, so fadeFactor sees about 1 there. With 8 by 8 cells of 50 and no offset, the centre is
// (175, 225), the corner (400, 450) and the radius about 318. Value and target are both set to 1,
// so no wipe is left running from the previous level.
void GameFieldRenderer::setupFade()
{
    const GameFieldProperties& grid = *mField->levelGrid();
    const float w = grid.mCellWidth, h = grid.mCellHeight;
    const float W = float(grid.mGridWidth), H = float(grid.mGridHeight);
    const float ox = float(grid.mGridOffsetX), oy = float(grid.mGridOffsetY);
    mFieldCentre = VX::Vector2<float>(w * (W / 2.0f - 0.5f) + ox, h * ((H - 1.0f) / 2.0f + 1.0f) + oy);
    const VX::Vector2<float> corner(w * W + ox, h * (H + 1.0f) + oy);
    mFieldRadius = std::hypot(corner.x - mFieldCentre.x, corner.y - mFieldCentre.y);
    mFadeValue = 1.0f;
    mFadeTarget = 1.0f;
    mLevelFading = false;
}

// Only sets the goal; update does the moving, two seconds from 1 to 0 with the default mFadeTime.
// The flag stays set until setupFade clears it.
void GameFieldRenderer::fadeOutLevel()
{
    mFadeTarget = 0.0f;
    mLevelFading = true;
}

// Each point fades over its own slice of the wipe, mWipeSoftness wide, and the slice starts later
// the farther the point is from the centre, so the field vanishes from the middle outwards. With
// softness 0.2 and mFadeValue 0.5, the centre gives c = 0.05, v = 2.3 and result 0; half the
// radius gives c = 0.4375, v = 0.75 and result 0.25; the far corner gives v = -0.8, clamped to 1.
float GameFieldRenderer::fadeFactor(const VX::Vector2<float>& point) const
{
    const float r = std::hypot(point.x - mFieldCentre.x, point.y - mFieldCentre.y) / mFieldRadius;
    const float c = 0.05f + (0.975f - mWipeSoftness) * r;
    const float v = c + ((1.0f - mFadeValue) - c) / mWipeSoftness;
    return std::clamp(1.0f - v, 0.0f, 1.0f);
}

void GameFieldRenderer::update(float dt)
{
    for (ScoreText& text : mScoreTexts)
        text.age += dt;
    std::erase_if(mScoreTexts, [](const ScoreText& text) { return text.age > textLife(text); });

    // A linear move capped at the remaining distance, so the value lands on the target without
    // overshooting. With mFadeTime 2, a dt of 0.1 moves it by 0.05.
    const float step = std::min(std::fabs(mFadeTarget - mFadeValue), dt / mFadeTime);
    mFadeValue += mFadeTarget > mFadeValue ? step : -step;

    if (!mFireParticles.empty())
    {
        // Positions are recomputed on each update from the working grid, so the fire follows
        // changes of cell size or offset.
        const GameFieldProperties& grid = *mField->workingGrid();
        const float alpha = mField->ownerFieldAppearance();
        for (FireParticle& fire : mFireParticles)
        {
            fire.effect->setAlpha(alpha);
            fire.effect->mPosition = VX::Vector2<float>(grid.mCellWidth * float(fire.cellX) + float(grid.mInitialGridOffsetX),
                                                        grid.mCellHeight * float(fire.cellY) + float(grid.mInitialGridOffsetY));
            fire.effect->update(dt);
        }
    }
    mLightList->update(dt);
}

void GameFieldRenderer::draw()
{
    const float ownerAlpha = mField->ownerFieldAppearance();
    VX::ParticleSystem* particles = VX::ParticleSystem::getSingletonPtr();
    if (particles)
        particles->drawGroup(1, ownerAlpha);

    const GameFieldProperties& grid = *mField->workingGrid();
    const float w = grid.mCellWidth, h = grid.mCellHeight;
    for (const auto& owned : grid.mChips)
    {
        Chip* chip = owned.get();
        if (chip->mDestroyed)
            continue;
        chip->mBehaviors.setDrawablesCellSize(w, h);
        // The wipe acts on a chip through its scale, set before the chip draws; field effects take
        // it through their alpha instead.
        chip->mScale = fadeFactor(grid.chipCorner(*chip, false));
        const VX::Vector2<float> at = grid.chipCorner(*chip);
        chip->mBehaviors.draw(this, mField, chip, at.x, at.y);
    }

    for (GameField::FieldEffect& effect : mField->mFieldEffects)
    {
        effect.drawable->setAlpha(std::min(ownerAlpha * fadeFactor(VX::Vector2<float>(effect.x, effect.y)), 1.0f));
        effect.drawable->mLightList = mLightList.get();
        addToDrawList(effect.drawable.get(), effect.x, effect.y, effect.layer);
    }

    // Only the layer order is promised; equal layers may swap from frame to frame.
    std::sort(mDrawList.begin(), mDrawList.end(),
              [](const DrawEntry& a, const DrawEntry& b) { return a.layer < b.layer; });
    for (const DrawEntry& entry : mDrawList)
        entry.drawable->draw(entry.x, entry.y);
    // The entries are unowned pointers, so a queued drawable must stay alive until this point.
    mDrawList.clear();

    if (particles)
        particles->drawGroup(0, ownerAlpha);
    // Texts fade evenly with mFadeValue instead of by their distance from the centre.
    for (const ScoreText& text : mScoreTexts)
        drawScoreText(text, ownerAlpha * mFadeValue);
}

void GameFieldRenderer::drawOverlay()
{
    if (mFieldScene)
    {
        mFieldScene->setColor(VX::Color::fromFloats(1.0f, 1.0f, 1.0f, mField->ownerFieldAppearance()));
        mFieldScene->update(0.0f);
        const GameFieldProperties& grid = *mField->workingGrid();
        mFieldScene->setPosition(VX::Vector2<float>(float(grid.mInitialGridOffsetX), float(grid.mInitialGridOffsetY)));
        AE::drawScene(mFieldScene.get());
    }
    // The emitters are drawn here one by one, after the overlay scene, so the fire lies over it.
    for (const FireParticle& fire : mFireParticles)
        for (VX::ParticleEmitter* emitter : fire.effect->mParticleEmitters)
            emitter->draw(fire.effect->mPosition);
}

void GameFieldRenderer::addToDrawList(Drawable* drawable, float x, float y, std::int32_t layer)
{
    mDrawList.push_back({drawable, x, y, layer});
}

void GameFieldRenderer::addScoreText(float x, float y, std::uint32_t points, std::uint8_t group)
{
    // Digit groups as every other number the player reads.
    char text[17] = "+";
    // Without the cap, points above INT32_MAX would turn negative in the cast.
    VX::formatNumber(text + 1, std::int32_t(std::min<std::uint32_t>(points, INT32_MAX)));
    // The rush flag is stored with the text, so a rush that ends later does not change its life or
    // motion halfway.
    mScoreTexts.push_back({VX::toWide(text), 0.0f, VX::Vector2<float>(x, y), groupColor(group), mField->rushActive()});
}

void GameFieldRenderer::startFireParticle(int cellX, int cellY)
{
    // No early exit: several effects may share a cell, and all of them restart.
    for (FireParticle& fire : mFireParticles)
        if (fire.cellX == cellX && fire.cellY == cellY)
            fire.effect->restart();
}

VX::Color GameFieldRenderer::groupColor(std::uint8_t group)
{
    static constexpr VX::Color kColors[8] = {
        VX::Color::fromBytes(255, 188, 195, 255), VX::Color::fromBytes(219, 255, 157, 255),
        VX::Color::fromBytes(161, 235, 235, 255), VX::Color::fromBytes(255, 199, 152, 255),
        VX::Color::fromBytes(255, 255, 148, 255), VX::Color::fromBytes(217, 200, 255, 255),
        VX::Color::fromBytes(150, 150, 150, 255), VX::Color::fromBytes(1, 0, 0, 255),
    };
    // Group 0 wraps to the largest index and lands on the last row with every unknown group.
    return kColors[std::min(unsigned(group) - 1u, 7u)];
}

// Works only from the age, as a fraction t of the life. The text moves towards smaller y, slowly
// at first: a normal one at age 0.4 has t = 0.5 and has moved about 13 of its 40. Alpha climbs
// steeply during the first tenth, holds at 1, then drops over the second half, slowly at first:
// 0.97 at t = 0.75, 0 at t = 1.
GameFieldRenderer::ScoreTextFrame GameFieldRenderer::scoreTextFrame(const ScoreText& text)
{
    const float t = std::min(text.age / textLife(text), 1.0f);
    const float rise = text.rush ? -80.0f : -40.0f;
    ScoreTextFrame frame{VX::Vector2<float>(text.position.x, text.position.y + rise * std::pow(t, 1.6f)), 1.0f, 1.0f};
    if (t < 0.1f)
        frame.alpha = 1.0f - std::pow(1.0f - t / 0.1f, 5.0f);
    else if (t > 0.5f)
        frame.alpha = 1.0f - std::pow(2.0f * (t - 0.5f), 5.0f);
    if (text.rush)
    {
        // A wobble over the first quarter of its life, then 1.3.
        const float m = 1.0f - std::min(4.0f * t, 1.0f);
        // m falls from 1 to 0, giving one full sine swing that shrinks as it goes: about 0.87 at t
        // = 0.0625, 1.55 at t = 0.1875, and exactly 1.3 from t = 0.25 on. The floor of 0 on m
        // keeps the square root valid.
        frame.scale = 1.3f + 0.5f * std::sqrt(m) * std::sin(2.0f * std::numbers::pi_v<float> * m);
    }
    return frame;
}

void GameFieldRenderer::drawScoreText(const ScoreText& text, float alpha)
{
    if (!mScoreFont)
        return;
    const ScoreTextFrame frame = scoreTextFrame(text);
    // The colour lives on the font, not in the draw call, so it is set anew for each text. The
    // clamp keeps the conversion to a byte in range.
    mScoreFont->mColor = VX::Color::fromBytes(text.color.r(), text.color.g(), text.color.b(),
                                              std::uint8_t(std::clamp(frame.alpha * alpha, 0.0f, 1.0f) * 255.0f));
    mScoreFont->drawTextRotated(VX::Vector2<float>(frame.scale, frame.scale), VX::Vector2<float>(0.00001f, 0.00001f),
                                frame.position, text.text, 0.0f, VX::Vector2<float>(0.0f, 0.0f), 1.0f, 1.0f);
}
