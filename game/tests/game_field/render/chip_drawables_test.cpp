// Chip drawables over the shipped chip art, without a window: a sprite centred and scaled in its
// cell, its light layer coloured by the lights touching it, an animated sprite's restart, a destroy
// effect taken from and handed back to the particle system, a destroy scene's five seconds, the
// resources each kind gives back, and registered copies that never outlive their engine.
#include "game/game_field/chip_drawable.h"

#include "animationeditor/scene_node.h"
#include "game/game_field/behavior.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/render/field_light.h"
#include "game/game_field/render/field_light_list.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/animation.h"
#include "render/render_data.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/sprite_vertices.h"

#include "core_capture.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

using Sprites = VX::SpriteManager<VX::Sprite>;

// Builds the drawables a chip is shown with from the built content, drives them with setActive,
// update and draw, and checks the sprite, mesh, animation, effect or scene inside. The fixture
// gives each test a running game and a ChipManager. Most tests also clone the drawable and check
// that the copy has its own resource, and counts of sprites or pooled effects taken before and
// after show what is given back. The last test works without the fixture, because it has to end
// the manager while the game still runs.
class ChipDrawablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct stat st{};
        // One file stands for the whole built content. Skipping here leaves both pointers null,
        // and TearDown still runs; resetting null pointers does nothing.
        if (stat(VX_BINARY_DIR "/bin/media/config.lua", &st) != 0)
            GTEST_SKIP() << "the content is not built";
        mGame = std::make_unique<test::TestGame>(VX_BINARY_DIR "/bin/media/");
        mChips = std::make_unique<ChipManager>();
    }
    void TearDown() override
    {
        // The manager goes first, because its prototypes hold sprites of the engine that mGame
        // runs.
        mChips.reset();
        mGame.reset();
    }
    static std::size_t spriteCount() { return Sprites::getSingleton()->getSpriteCount(); }

    std::unique_ptr<test::TestGame> mGame;
    std::unique_ptr<ChipManager> mChips;
};

TEST_F(ChipDrawablesTest, ASpriteIsCentredAndScaledInItsCellWithTheDrawablesAlpha)
{
    const std::size_t before = spriteCount();
    auto sprite = std::make_unique<SpriteDrawable>("chip_sprites_lua", "chip_2", "", 1);
    ASSERT_NE(sprite->mSprite, nullptr);
    EXPECT_EQ(spriteCount(), before + 1);
    const VX::Vector2<float> size = sprite->mSprite->getSize();
    ASSERT_EQ(size, VX::Vector2<float>(90.0f, 90.0f));

    // A 60 x 45 cell: the 90 x 90 sprite scaled to 2/3 x 1/2, centred on (130, 222.5).
    sprite->setCellSize(60.0f, 45.0f);
    // Half of 255 is 127.5, which the vertex colours below must show rounded up to 128.
    sprite->setAlpha(0.5f);
    sprite->draw(100.0f, 200.0f);
    EXPECT_NEAR(sprite->mSprite->getScale().x, 60.0f / 90.0f, 1e-6f);
    EXPECT_NEAR(sprite->mSprite->getScale().y, 0.5f, 1e-6f);
    EXPECT_EQ(sprite->mSprite->getPosition(), VX::Vector2<float>(100.0f, 200.0f));
    for (std::uint32_t i = 0; i < sprite->mSprite->getVertexCount(); ++i)
        EXPECT_EQ(sprite->mSprite->getVertexColor(i), VX::Color::fromBytes(255, 255, 255, 128)) << i;

    // Clipping follows the chip's flag and rectangle at each draw.
    sprite->mClipEnabled = true;
    sprite->mClipRect = VX::Rect(0.0f, 210.0f, 500.0f, 400.0f);
    sprite->draw(100.0f, 200.0f);
    EXPECT_TRUE(sprite->mSprite->isClipping());
    EXPECT_EQ(sprite->mSprite->getClipRect().top, 210.0f);
    sprite->mClipEnabled = false;
    sprite->draw(100.0f, 200.0f);
    EXPECT_FALSE(sprite->mSprite->isClipping());

    // A clone has a sprite of its own; each gives its sprite back.
    std::unique_ptr<Drawable> clone(sprite->clone());
    auto* copy = static_cast<SpriteDrawable*>(clone.get());
    ASSERT_NE(copy->mSprite, nullptr);
    EXPECT_NE(copy->mSprite, sprite->mSprite);
    EXPECT_EQ(copy->mTable, "chip_2");
    EXPECT_EQ(spriteCount(), before + 2);
    // The original goes first, so the clone must not lean on it; the count then shows that both
    // sprites were released.
    sprite.reset();
    clone.reset();
    EXPECT_EQ(spriteCount(), before);
}

TEST_F(ChipDrawablesTest, ASpriteTableMissingFromItsFileIsFatal)
{
    VX::test::ScopedLogCapture log;
    // Turns a fatal error into an exception for as long as it lives, so the three failures can be
    // checked without ending the process.
    VX::test::ScopedFatalCapture fatal;
    const std::size_t before = spriteCount();
    EXPECT_THROW(SpriteDrawable("chip_sprites_lua", "no_such_chip", "", 1), VX::test::FatalError);
    EXPECT_THROW(AnimSpriteDrawable("chip_sprites_lua", "no_such_chip", 1), VX::test::FatalError);
    EXPECT_THROW(SpriteDrawable("no_such_sprites_lua", "chip_1", "", 1), VX::test::FatalError);
    // A constructor that throws gets no destructor call, so a sprite taken before the failure and
    // not released would still be counted here.
    EXPECT_EQ(spriteCount(), before) << "nothing left behind";
}

TEST_F(ChipDrawablesTest, TheLightLayerSumsTheTouchingLightsOnItsGridAndIsSkippedFarFromThem)
{
    FieldLightList lights(nullptr);
    // Only the test's light: the cursor light and the band go.
    while (!lights.getLights().empty())
        lights.remove(lights.getLights().front());

    LightSpriteDrawable layer("chip_sprites_lua", "chip_light", 2);
    ASSERT_NE(layer.mMesh, nullptr);
    // 4 x 4 points make 3 x 3 quads, and 9 quads with 4 vertices of their own make 36.
    EXPECT_EQ(layer.mMesh->getVertexCount(), 36u);
    EXPECT_EQ(VX::blendMode(*layer.mMesh), VX::RenderData::BlendAdd);
    EXPECT_EQ(layer.mWidth, 90.0f);
    EXPECT_EQ(layer.mMesh->mTextures.size(), 1u);
    // The layer holds a plain pointer, so the list is declared before it and outlives it.
    layer.mLightList = &lights;
    layer.setCellSize(90.0f, 90.0f);

    // No light: the mesh keeps its zeroed vertices.
    layer.draw(100.0f, 100.0f);
    EXPECT_TRUE(layer.mTouching.empty());
    // The third component serves as a mark: 0 while the vertex is untouched, 1 once a draw with a
    // light has written it.
    EXPECT_EQ(VX::vertexPosition(*layer.mMesh, 0)[2], 0.0f) << "nothing written";

    auto* light = new FieldPointColorLight(60.0f, VX::Color::fromBytes(200, 100, 40, 255), VX::Vector2<float>(100.0f, 100.0f));
    lights.add(light);
    layer.setAlpha(0.5f);
    layer.draw(100.0f, 100.0f);
    ASSERT_EQ(layer.mTouching.size(), 1u);
    // Point (i, j) of the grid is the corner + (30 i, 30 j); quad 0's corners are points 0, 1, 5, 4.
    const std::uint32_t corners[4] = {0, 1, 5, 4};
    for (std::uint32_t k = 0; k < 4; ++k)
    {
        const LightSpriteDrawable::MeshPoint& point = layer.mPoints[corners[k]];
        const float* position = VX::vertexPosition(*layer.mMesh, k);
        EXPECT_EQ(position[0], point.x);
        EXPECT_EQ(position[1], point.y);
        EXPECT_EQ(position[2], 1.0f);
        // With one light the sum is that light's own colour. The drawable's alpha scales the alpha
        // channel, rounded to nearest, while red is compared unscaled.
        const VX::Color expected = light->colorAt(VX::Vector2<float>(point.x, point.y));
        const VX::Color drawn(*VX::vertexColor(*layer.mMesh, k));
        EXPECT_EQ(drawn.r(), expected.r()) << k;
        EXPECT_EQ(drawn.a(), std::uint8_t(std::lround(expected.a() * 0.5f))) << k;
    }
    // Points run row by row, four to a row: point 5 is i = 1, j = 1, so x = 100 + 30, and point 15
    // is i = 3, j = 3, so y = 100 + 90.
    EXPECT_EQ(layer.mPoints[5].x, 130.0f);
    EXPECT_EQ(layer.mPoints[15].y, 190.0f);
    EXPECT_GT(layer.mPoints[0].color.r(), layer.mPoints[5].color.r()) << "brightest at the light";

    // Clipping pulls the grid's points into the rectangle.
    layer.mClipEnabled = true;
    layer.mClipRect = VX::Rect(0.0f, 0.0f, 150.0f, 160.0f);
    layer.draw(100.0f, 100.0f);
    EXPECT_EQ(layer.mPoints[15].x, 150.0f);
    EXPECT_EQ(layer.mPoints[15].y, 160.0f);

    std::unique_ptr<Drawable> clone(layer.clone());
    auto* copy = static_cast<LightSpriteDrawable*>(clone.get());
    ASSERT_NE(copy->mMesh, nullptr);
    EXPECT_NE(copy->mMesh.get(), layer.mMesh.get());
    EXPECT_EQ(copy->mHeight, 90.0f);
}

TEST_F(ChipDrawablesTest, AnAnimatedSpriteRestartsOnActivationOnlyWhenAskedTo)
{
    for (const bool restart : {false, true})
    {
        SCOPED_TRACE(restart ? "destroy drawable" : "idle drawable");
        AnimSpriteDrawable drawable("chip_sprites_lua", "mark_star_spin", 3);
        ASSERT_NE(drawable.mAnimation, nullptr);
        ASSERT_GT(drawable.mAnimation->getFrameCount(), 1u);
        EXPECT_TRUE(drawable.mAnimation->mLooped);
        drawable.setRestartOnActivate(restart);
        drawable.setActive(true);
        drawable.draw(0.0f, 0.0f);
        drawable.update(0.5f);
        // A repeated activation with no inactive frame between must not restart the clock, even
        // with the flag set, or the animation would stand on its first frame.
        drawable.setActive(true); // as each frame that draws the chip
        drawable.draw(0.0f, 0.0f);
        EXPECT_FLOAT_EQ(drawable.mAnimation->mTime, 0.5f) << "runs while active";

        // Drawn again after a frame without its chip: it restarts only with the flag.
        drawable.setActive(false);
        drawable.setActive(true);
        drawable.draw(400.0f, 300.0f);
        EXPECT_FLOAT_EQ(drawable.mAnimation->mTime, restart ? 0.0f : 0.5f);
        EXPECT_TRUE(drawable.mAnimation->mPlaying);
        EXPECT_EQ(drawable.mSprite->getPosition(), VX::Vector2<float>(400.0f, 300.0f)) << "at the corner, unscaled";

        std::unique_ptr<Drawable> clone(drawable.clone());
        auto* copy = static_cast<AnimSpriteDrawable*>(clone.get());
        ASSERT_NE(copy->mAnimation, nullptr);
        copy->update(0.25f);
        // The clone starts from the original's time: without the flag 0.75 against 0.5, with it
        // 0.25 against 0. The original was not updated, so a shared clock would give a difference
        // of 0.
        EXPECT_FLOAT_EQ(copy->mAnimation->mTime - drawable.mAnimation->mTime, 0.25f) << "its own clock";
    }
}

TEST_F(ChipDrawablesTest, ADestroyEffectPlaysUntilItsEmittersDieAndGoesBackToTheSystem)
{
    auto* particles = VX::ParticleSystem::getSingleton();
    ParticleFXDrawable prototype("chip_burst_fx", 3);
    // Unlike its clones, a prototype takes an effect when it is built.
    ASSERT_NE(prototype.mEffect, nullptr);

    std::unique_ptr<Drawable> clone(prototype.clone());
    auto* effect = static_cast<ParticleFXDrawable*>(clone.get());
    EXPECT_EQ(effect->mEffect, nullptr) << "taken at the first use";
    effect->update(0.01f);
    EXPECT_EQ(effect->mEffect, nullptr) << "an inactive drawable takes nothing";
    effect->setActive(true);
    effect->update(0.01f);
    ASSERT_NE(effect->mEffect, nullptr);
    EXPECT_TRUE(effect->isPlaying());

    effect->setAlpha(0.25f);
    effect->draw(300.0f, 200.0f);
    EXPECT_EQ(effect->mEffect->mPosition, VX::Vector2<float>(300.0f, 200.0f));
    int frames = 0;
    // Bounded at 600 frames, 20 seconds at 30 a second, so an effect that does not end fails the
    // check below instead of hanging the test.
    while (effect->isPlaying() && frames < 600)
    {
        effect->setActive(true);
        effect->update(1.0f / 30.0f);
        ++frames;
    }
    EXPECT_FALSE(effect->isPlaying()) << "a burst ends";
    EXPECT_GT(frames, 3);

    // Counted when the burst is over but the drawable still holds its effect: the return to the
    // pool comes with the drawable's destruction, not with the end of the burst.
    const std::size_t pooled = particles->getPoolCount("chip_burst_fx");
    clone.reset();
    EXPECT_EQ(particles->getPoolCount("chip_burst_fx"), pooled + 1) << "handed back";
}

TEST_F(ChipDrawablesTest, ADestroySceneLoadsAtItsFirstUpdateAndPlaysFiveSeconds)
{
    SceneNodeDrawable prototype("bomb_blast_xml", 4);
    ASSERT_NE(prototype.mScene, nullptr);
    EXPECT_EQ(prototype.mLifetime, 5.0f);

    std::unique_ptr<Drawable> clone(prototype.clone());
    auto* scene = static_cast<SceneNodeDrawable*>(clone.get());
    // A clone postpones loading to its first update, so isPlaying() being false at this point does
    // not mean that the scene has ended.
    EXPECT_EQ(scene->mScene, nullptr);
    EXPECT_FALSE(scene->isPlaying()) << "nothing to play yet";
    scene->update(0.01f);
    ASSERT_NE(scene->mScene, nullptr);
    EXPECT_EQ(scene->mElapsed, 0.0f) << "the loading update plays nothing";

    scene->setAlpha(0.5f);
    float seconds = 0.0f;
    while (scene->isPlaying() && seconds < 10.0f)
    {
        scene->update(0.1f);
        seconds += 0.1f;
    }
    // Fifty steps of 0.1 make 5 seconds; the tolerance leaves room for one step more or less
    // through float rounding.
    EXPECT_NEAR(seconds, 5.0f, 0.11f);
    EXPECT_NEAR(scene->mScene->getColor().a(), 128, 1) << "the drawable's alpha on the root";

    // Unlike a missing sprite table, a missing scene is not fatal: the scene stays null and
    // isPlaying() is false.
    SceneNodeDrawable missing("no_such_scene_xml", 4);
    EXPECT_EQ(missing.mScene, nullptr);
    EXPECT_FALSE(missing.isPlaying()) << "a scene that does not load ends at once";
}

// Two engines one after the other in one process, as a field made, dropped and made again: each
// time the registry hands out copies of the living manager's prototypes, drawn with the living
// engine's sprites, texture and particles; once the manager is gone nothing is left to copy.
TEST(ChipRegistryLifetime, EachEngineCopiesAndDrawsOnlyItsOwnPrototypes)
{
    struct stat st{};
    if (stat(VX_BINARY_DIR "/bin/media/config.lua", &st) != 0)
        GTEST_SKIP() << "the content is not built";
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // The game outlives the inner block and the manager does not, which gives the last check a
        // living engine without a registry.
        test::TestGame game(VX_BINARY_DIR "/bin/media/");
        {
            ChipManager chips;
            const Behavior* own = chips.findPrototype("Simple_2")->mBehaviors.at(0);
            const auto* ownSprite = static_cast<const SpriteDrawable*>(own->mOnIdleDrawables.at(0));
            // create() returns a raw pointer that the caller owns. Declared after the manager, the
            // copy is destroyed before it.
            std::unique_ptr<Behavior> plain(Behavior::create(BehaviorPlain, 2));
            ASSERT_EQ(plain->mOnIdleDrawables.getCount(), 2u) << "the sprite and its light layer";
            auto* sprite = static_cast<SpriteDrawable*>(plain->mOnIdleDrawables.at(0));
            ASSERT_NE(sprite->mSprite, nullptr);
            EXPECT_EQ(sprite->mSprite->getTexture(), ownSprite->mSprite->getTexture());

            FieldLightList lights(nullptr);
            for (std::size_t i = 0; i < plain->mOnIdleDrawables.getCount(); ++i)
            {
                Drawable* drawable = plain->mOnIdleDrawables.at(i);
                // The light layer finds its lights through this pointer, so it is set before
                // draw(). The field belongs to Drawable, so the sprite gets it too and no cast is
                // needed.
                drawable->mLightList = &lights;
                drawable->setActive(true);
                drawable->draw(100.0f, 100.0f);
            }
            Drawable* burst = plain->mOnDestroyDrawables.at(0);
            burst->setActive(true);
            burst->update(0.01f);
            burst->draw(100.0f, 100.0f);
            EXPECT_TRUE(burst->isPlaying());
        }
        VX::test::ScopedLogCapture log;
        VX::test::ScopedFatalCapture fatal;
        // Reached with the manager gone. The delete runs only if create() returns, so the behavior
        // is still freed when the expected error does not come.
        EXPECT_THROW(delete Behavior::create(BehaviorPlain, 2), VX::test::FatalError) << "the registry went with its manager";
    }
}

} // namespace
