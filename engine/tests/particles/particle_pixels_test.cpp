// Effects drawn for real: the content's effects on the GL device of an off-screen window, with a
// seeded generator, compared with reference images at fixed times.
#include "core/data_root.h"
#include "core/file_system.h"
#include "core/object_factory.h"
#include "core/random.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

#include "../render/reference_image.h"
#include "../render/offscreen_render.h"
#include "scene_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace VX {
namespace {

struct ParticlePixels : ::testing::Test, test::OffscreenRender {
    static constexpr int kW = 160, kH = 160;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openOffscreen(kW, kH, kW, kH, 21));
        oldRoot = gDataRoot;
        gDataRoot = std::string(VX_BINARY_DIR) + "/bin/media/";
        factory = std::make_unique<ObjectFactory>();
        fileSystem = std::make_unique<FileSystem>();
        fileSystem->loadDirectory("common");
        sprites = std::make_unique<SpriteManager<Sprite>>();
        system = std::make_unique<ParticleSystem>();
    }
    void TearDown() override
    {
        system.reset();
        if (sprites) {
            EXPECT_EQ(sprites->getSpriteCount(), 0u) << "every emitter hands its sprite back";
        }
        sprites.reset();
        fileSystem.reset();
        factory.reset();
        gDataRoot = oldRoot;
        closeOffscreen();
    }

    // Draws the effect alone into a fresh frame and returns the scene.
    std::vector<uint32_t> drawn(ParticleFX& fx)
    {
        return test::drawFrame(*env->render, [&] { fx.draw(); });
    }

    // Steps the effect at 30 frames per second up to `seconds` of its own time.
    static void advance(ParticleFX& fx, float& clock, float seconds)
    {
        while (clock + 1e-4f < seconds) {
            fx.update(1.0f / 30.0f);
            clock += 1.0f / 30.0f;
        }
    }

    std::string oldRoot;
    std::unique_ptr<ObjectFactory> factory;
    std::unique_ptr<FileSystem> fileSystem;
    std::unique_ptr<SpriteManager<Sprite>> sprites;
    std::unique_ptr<ParticleSystem> system;
};

TEST_F(ParticlePixels, SparkleAtFixedTimes)
{
    seedRand15(7);
    ParticleFX* fx = system->createFX("sparkle_fx", true);
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx->mParticleEmitters[0]->getSprite(), nullptr);
    // The copy drew its own sprite: a clone of the prototype's.
    EXPECT_NE(fx->mParticleEmitters[0]->getSprite(), system->getPrototype("sparkle_fx")->mParticleEmitters[0]->getSprite());
    EXPECT_EQ(sprites->getSpriteCount(), 2u);
    fx->mPosition = Vector2<float>(80.0f, 80.0f);
    // Textures load now and reach the device at the end of a frame.
    env->render->beginFrame();
    env->render->renderFrame();
    float clock = 0.0f;
    for (float t : {0.5f, 1.0f, 2.0f}) {
        advance(*fx, clock, t);
        char name[32];
        std::snprintf(name, sizeof name, "sparkle_%.1fs", double(t));
        EXPECT_TRUE(test::matchesReference(name, drawn(*fx), kW, kH, 3)) << name;
    }
    // Half alpha draws every particle at half its alpha: a dimmer picture.
    const auto full = drawn(*fx);
    fx->setAlpha(0.5f);
    const auto half = drawn(*fx);
    uint64_t sumFull = 0, sumHalf = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        sumFull += full[i] & 0xFF;
        sumHalf += half[i] & 0xFF;
    }
    EXPECT_LT(sumHalf, sumFull * 3 / 4);
    EXPECT_GT(sumHalf, sumFull / 4);
    system->releaseFX(fx);
}

TEST_F(ParticlePixels, CometTails)
{
    seedRand15(11);
    ParticleFX* fx = system->createFX("comet_fx", true);
    ASSERT_NE(fx, nullptr);
    fx->mPosition = Vector2<float>(20.0f, 70.0f);
    env->render->beginFrame();
    env->render->renderFrame();
    float clock = 0.0f;
    advance(*fx, clock, 0.6f);
    EXPECT_TRUE(test::matchesReference("comet_tails_0.6s", drawn(*fx), kW, kH, 3));
    system->releaseFX(fx);
}

TEST_F(ParticlePixels, SpritesThatDoNotLoadLeaveTheEmitterWithoutOne)
{
    ParticleFX fx;
    auto* e = new ParticleEmitter;
    e->mSpriteFileName = "particle_sprites_lua";
    e->mSpriteTableName = "no_such_table";
    e->mMaxParticlesCount = 4;
    fx.mParticleEmitters.push_back(e);
    fx.init();
    EXPECT_EQ(e->getSprite(), nullptr);
    EXPECT_TRUE(env->log.contains("no_such_table", "ERROR"));
    EXPECT_EQ(sprites->getSpriteCount(), 0u);
    fx.update(0.5f);
    const auto px = drawn(fx);  // draws nothing, simulates all the same
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint32_t c) { return (c & 0xFFFFFF) == 0; }));
}

} // namespace
} // namespace VX
