// Flying tails on the shipped comet art: a comet's random path (its bends, the widening of short
// flights), its flight to the target and its end, its colour and fading, the sine-wave ribbon's
// path, and the parameter sets' factory and level reading.
#include "core/random.h"
#include "game/game_field/tails/custom_tail.h"
#include "game/game_field/tails/random_path_ribbon.h"
#include "game/game_field/tails/sin_wave_ribbon.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/animation.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "test_game.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const VX::Color kGold = VX::Color::fromBytes(250, 200, 40, 255);

float apart(VX::Vector2<float> a, VX::Vector2<float> b) { return std::hypot(a.x - b.x, a.y - b.y); }

class FlyingTails : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct stat st{};
        // GTEST_SKIP returns from here, so mGame stays empty and the test body does not run;
        // TearDown then resets an empty pointer, which does nothing.
        if (stat(VX_BINARY_DIR "/bin/media/config.lua", &st) != 0)
            GTEST_SKIP() << "the content is not built";
        mGame = std::make_unique<test::TestGame>(VX_BINARY_DIR "/bin/media/");
        mComet.setCometDefaults(kGold);
    }
    // The comets and ribbons are locals of the test bodies, so they are destroyed before the game
    // whose sprites and particles they use.
    void TearDown() override { mGame.reset(); }

    // Frames of 1/60 s until `done` holds, at most ten seconds; the count, or -1.
    template <class Done> static int framesUntil(ICustomTail& tail, Done&& done)
    {
        // The condition is asked before each update, so the result is the number of updates made
        // and 0 means it held already. One that first holds after the 600th update still gives -1.
        for (int i = 0; i < 600; ++i)
        {
            if (done())
                return i;
            tail.update(kFrame);
        }
        return -1;
    }

    std::unique_ptr<test::TestGame> mGame;
    RandomPathRibbonParametres mComet;
};

TEST_F(FlyingTails, ACometBendsOneToFourTimesFliesToItsTargetAndGivesItsPartsBack)
{
    delete mComet.createTail(); // the particle system keeps the head's description from now on
    // Both counts are taken after the first tail has come and gone, so whatever it leaves loaded
    // belongs to the baseline and only what the 24 comets fail to give back would show at the end.
    const std::size_t sprites = VX::SpriteManager<VX::Sprite>::getSingleton()->getSpriteCount();
    const std::size_t effects = VX::ParticleSystem::getSingleton()->getActiveCount();
    std::set<int> bends;
    const VX::Vector2<float> from(640.0f, 40.0f), to(180.0f, 700.0f);
    for (std::uint32_t seed = 1; seed <= 24; ++seed)
    {
        // Seeded before the constructor, so that random draws in it or in start() repeat from run
        // to run for each seed.
        VX::seedRand15(seed);
        RandomPathRibbon comet(mComet);
        ASSERT_NE(comet.mSprite, nullptr);
        ASSERT_NE(comet.mEffects[RandomPathRibbon::Over], nullptr) << "the comet's head";
        EXPECT_EQ(comet.mEffects[RandomPathRibbon::Below], nullptr);
        comet.start(from, to);
        bends.insert(comet.mPathPointsCount);
        // The path holds the start and the target around the bends: three bends make five points,
        // with the bends at indices 1 to 3.
        ASSERT_EQ(comet.mPath.size(), std::size_t(comet.mPathPointsCount) + 2);
        EXPECT_EQ(comet.mPath.front(), from);
        EXPECT_EQ(comet.mPath.back(), to);
        EXPECT_GE(comet.mDuration, 0.2f);
        EXPECT_LE(comet.mDuration, 0.4f);

        // The head runs at 0.5 to 1 of its pace, so the flight takes duration / speed factor to
        // twice that.
        const int frames = framesUntil(comet, [&] { return comet.isArrived(); });
        ASSERT_GT(frames, 0) << seed;
        // With a duration of 0.3 s and a speed factor of 1 the pace is 18 frames, so arrival is
        // accepted from frame 17 to frame 37.
        const float pace = comet.mDuration / comet.mSpeedFactor;
        EXPECT_GE(frames * kFrame, pace - kFrame) << seed;
        EXPECT_LE(frames * kFrame, 2.0f * pace + kFrame) << seed;
        EXPECT_LT(apart(comet.getHeadPosition(), to), 0.01f) << seed;
        EXPECT_FALSE(comet.isFinished()) << "the ribbon still trails behind";
        EXPECT_GT(framesUntil(comet, [&] { return comet.isFinished(); }), 0) << seed;
        EXPECT_EQ(comet.mEffects[RandomPathRibbon::Over]->mParticleEmitters.front()->getAlpha(), 0.0f)
            << "the head is hidden once arrived";
    }
    EXPECT_EQ(bends, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(VX::SpriteManager<VX::Sprite>::getSingleton()->getSpriteCount(), sprites);
    EXPECT_EQ(VX::ParticleSystem::getSingleton()->getActiveCount(), effects);
}

TEST_F(FlyingTails, ShortFlightsPushTheirBendsAwayFromTheTarget)
{
    // Without depth and length variance every bend sits on the straight line before the push.
    RandomPathRibbonParametres straight;
    straight.setParametres("GameField_chips_sprites", 0.3f, 0.3f, 0.0f, 0.0f, 1.0f, 1.0f, "s_aa_test_ribbon_psd", "", "", "",
                           "", 0.18f, 0.0f, 0.0f, 10.0f, kGold);
    // Each push is what the flight lacks of 300 units: 300 - 100 = 200 and 300 - 299 = 1, while
    // flights of 300 or more are left alone.
    const struct
    {
        float length;
        float push;
    } cases[] = {{100.0f, 200.0f}, {299.0f, 1.0f}, {300.0f, 0.0f}, {800.0f, 0.0f}};
    for (const auto& c : cases)
    {
        VX::seedRand15(5u);
        RandomPathRibbon comet(straight);
        const VX::Vector2<float> from(200.0f, 300.0f), to(200.0f + c.length, 300.0f);
        comet.start(from, to);
        const int n = comet.mPathPointsCount;
        ASSERT_GE(n, 1);
        for (int k = 1; k <= n; ++k)
        {
            // The unpushed bends divide the line evenly. With three bends on the 100 unit flight
            // they lie 75, 50 and 25 units from the target, and the push takes them to 275, 250
            // and 225.
            const VX::Vector2<float> onLine = from + (to - from) * (float(k) / float(n + 1));
            const VX::Vector2<float> point = comet.mPath[std::size_t(k)];
            EXPECT_NEAR(apart(point, to) - apart(onLine, to), c.push, 1e-3f) << c.length << " point " << k;
            EXPECT_NEAR(point.y, 300.0f, 1e-3f) << "pushed along the line";
        }
    }
}

TEST_F(FlyingTails, AFadedCometKeepsItsColourAndItsParticlesTakeTheColourButKeepTheirAlphas)
{
    VX::seedRand15(3u);
    RandomPathRibbon comet(mComet);
    VX::ParticleFX* head = comet.mEffects[RandomPathRibbon::Over];
    ASSERT_NE(head, nullptr);
    // Taken by value before the recolouring, to have the particles' original alphas and key times
    // to compare with.
    const auto saved = comet.mSavedColors[RandomPathRibbon::Over];
    ASSERT_FALSE(saved.empty());
    comet.start({0.0f, 0.0f}, {500.0f, 500.0f});
    for (std::uint32_t i = 0; i < comet.mSprite->getVertexCount(); ++i)
        EXPECT_EQ(comet.mSprite->getVertexColor(i), kGold);

    // An alpha below 255 lets the test see that the ribbon takes the whole colour, alpha included,
    // while the particles take only red, green and blue.
    const VX::Color blue = VX::Color::fromBytes(20, 60, 240, 200);
    comet.setColor(blue);
    const auto& lines = head->mParticleEmitters.front()->mParticleColor.mValues;
    ASSERT_FALSE(lines.empty());
    ASSERT_FALSE(lines.front().empty());
    for (std::size_t k = 0; k < lines.front().size(); ++k)
    {
        const auto& key = lines.front()[k];
        const auto& was = saved.front().mValues.front()[k];
        EXPECT_EQ(key.value, VX::Color::fromBytes(20, 60, 240, was.value.a())) << k;
        EXPECT_EQ(key.time, was.time) << k;
    }

    comet.setAlpha(0.0f);
    EXPECT_EQ(comet.mSprite->getVertexColor(0).a(), 0);
    EXPECT_EQ(head->mParticleEmitters.front()->getAlpha(), 0.0f);
    comet.setAlpha(1.0f);
    EXPECT_EQ(comet.mSprite->getVertexColor(0), blue) << "the stored colour comes back";
    // The alpha is scaled from the stored colour, 200 * 0.5 = 100. Scaling the alpha last shown by
    // the vertices instead would never come back from the fade to 0.
    comet.setAlpha(0.5f);
    EXPECT_EQ(comet.mSprite->getVertexColor(0), VX::Color::fromBytes(20, 60, 240, 100));
}

TEST_F(FlyingTails, ASineWaveRibbonWavesAcrossItsLineAndArrivesInItsFlyingTime)
{
    SinWaveRibbonParametres wave;
    wave.mFlyingTime = 0.5f;
    wave.mSinParts = 2;
    wave.mSpriteFile = "GameField_chips_sprites";
    wave.mSpriteTable = "s_aa_test_ribbon_psd";
    SinWaveRibbon ribbon(wave);
    ribbon.start({0.0f, 0.0f}, {100.0f, 0.0f});
    auto key = [&](unsigned i) { return ribbon.mAnimation->getKeyValue<VX::Vector2<float>>("pos", i); };
    EXPECT_NEAR(key(9).x, 100.0f, 1e-3f);
    EXPECT_NEAR(key(9).y, 0.0f, 0.01f);
    EXPECT_EQ(key(10), VX::Vector2<float>(100.0f, 0.0f));
    // The unnormalised perpendicular (0, -100) times the depth 10: a wave of 1000 at its crests.
    EXPECT_LT(key(2).y, -900.0f) << "the first half above the line";
    EXPECT_GT(key(6).y, 800.0f) << "the second below";
    const int frames = framesUntil(ribbon, [&] { return ribbon.isArrived(); });
    // 0.5 s is 30 frames; a slack of one and a half frames accepts 29 to 31. A timeout's -1 fails
    // here as well.
    EXPECT_NEAR(frames * kFrame, 0.5f, 1.5f * kFrame);
    EXPECT_LT(apart(ribbon.getHeadPosition(), VX::Vector2<float>(100.0f, 0.0f)), 0.01f);
    // Zero is allowed: unlike the comet above, this ribbon may be finished in the very frame it
    // arrives. Only the timeout fails.
    EXPECT_GE(framesUntil(ribbon, [&] { return ribbon.isFinished(); }), 0);
}

// A plain TEST without the fixture, so it runs even when the content is not built.
TEST(TailParametres, TheFactoryKnowsTheBaseAndTheSineWaveOnlyAndSetsReadTheirLevelParameters)
{
    const struct
    {
        const char* name;
        bool made;
    } cases[] = {{"ICustomTail", true}, {"SinWaveRibbon", true}, {"RandomPathRibbon", false}, {"", false}};
    for (const auto& c : cases)
    {
        std::unique_ptr<ICustomTailParametres> made(ICustomTailParametres::create(c.name));
        EXPECT_EQ(made != nullptr, c.made) << c.name;
        if (made)
        {
            EXPECT_EQ(made->getTypeName(), "ICustomTail") << c.name;
        }
    }
    // The parameter set is a temporary, gone at the end of this statement, so the plain tail has
    // to give its answers without it. A base tail that was never started counts as arrived and
    // finished, so code waiting for either does not wait.
    std::unique_ptr<ICustomTail> plain(ICustomTailParametres().createTail());
    EXPECT_TRUE(plain->isArrived());
    EXPECT_TRUE(plain->isFinished());

    pugi::xml_document level;
    // Both sets are loaded from this one element and pick out their own parameters by name, so the
    // ones meant for the other must not disturb them.
    ASSERT_TRUE(level.load_string(R"(<GameElement type="X">
        <Parameter name="RibMinPathPoints"><Value v="2"/></Parameter>
        <Parameter name="RibMaxPathPoints"><Value v="3"/></Parameter>
        <Parameter name="RibWidth"><Value v="14.5"/></Parameter>
        <Parameter name="RibOverRibbonParticles"><Value v="spark_fx"/></Parameter>
        <Parameter name="RibRibbonSegmentsCount"><Value v="12"/></Parameter>
        <Parameter name="RibbonSinParts"><Value v="3"/></Parameter>
        <Parameter name="RibbonFlyingTime"><Value v="1.25"/></Parameter>
        </GameElement>)"));
    RandomPathRibbonParametres comet;
    comet.mColor = kGold;
    comet.load(level.first_child());
    EXPECT_EQ(comet.getTypeName(), "RandomPathRibbonParametres");
    EXPECT_EQ(comet.mMinPathPoints, 2);
    EXPECT_EQ(comet.mMaxPathPoints, 3);
    EXPECT_EQ(comet.mWidth, 14.5f);
    EXPECT_EQ(comet.mOverRibbonParticles, "spark_fx");
    EXPECT_EQ(comet.mRibbonSegmentsCount, 12);
    EXPECT_EQ(comet.mMaxDuration, 0.0f) << "a missing parameter reads as 0";
    EXPECT_EQ(comet.mColor, kGold) << "not a level parameter";
    SinWaveRibbonParametres wave;
    wave.load(level.first_child());
    EXPECT_EQ(wave.mSinParts, 3);
    EXPECT_EQ(wave.mFlyingTime, 1.25f);
    EXPECT_EQ(wave.mDepthSin, 0.0f);
}

} // namespace
