// "Light" chip drawables: the point light they keep in the field's list, its fade-in or flicker,
// and its removal with the drawable.
#include "game/game_field/chip_drawable.h"
#include "game/game_field/render/field_light.h"
#include "game/game_field/render/field_light_list.h"

#include "game_field/field_fixture.h"

#include <cmath>

namespace {

using fieldtest::FieldTest;

// Follows the point light that a LightSourceDrawable puts into a field's light list. The first
// draw creates the light, later draws move it, updates set its radius and alpha from a flicker
// value that chases a target, and destroying the drawable takes it out again. The fixture supplies
// a separate list on a played field, so the count starts at the two built-in lights. An update
// before any draw changes nothing visible, so the tests draw first and then step time.
class LightSourceDrawableTest : public FieldTest
{
protected:
    void SetUp() override
    {
        play({"123456", "234561", "345612", "456123", "561234", "612345"});
        lights = std::make_unique<FieldLightList>(field);
    }
    std::unique_ptr<LightSourceDrawable> make(float pulsar)
    {
        auto drawable = std::make_unique<LightSourceDrawable>(kColor, pulsar, 100.0f, 4);
        // Set by hand because no renderer draws these drawables; in the field the renderer passes
        // its list on.
        drawable->mLightList = lights.get();
        return drawable;
    }

    static constexpr VX::Color kColor = VX::Color::fromBytes(200, 100, 50, 255);
    // Has to outlive the drawables, which reach into it when they are destroyed. Those are locals
    // of the tests, so they go first.
    std::unique_ptr<FieldLightList> lights;
};

TEST_F(LightSourceDrawableTest, TheLightComesAtTheFirstDrawAndLeavesWithTheDrawable)
{
    auto drawable = make(0.0f);
    drawable->update(0.5f);
    EXPECT_EQ(drawable->mLight, nullptr) << "nothing before the first draw";
    EXPECT_EQ(drawable->mFlickerValue, 1.0f);

    drawable->draw(300.0f, 200.0f);
    ASSERT_NE(drawable->mLight, nullptr);
    ASSERT_EQ(lights->getLights().size(), 3u);
    EXPECT_EQ(lights->getLights()[2], drawable->mLight);
    // Draws receive the upper left corner of the cell; half of 90 is added each way: 300 + 45 and
    // 200 + 45.
    EXPECT_EQ(drawable->mLight->mPosition, VX::Vector2<float>(345.0f, 245.0f)) << "the cell's centre";
    EXPECT_EQ(drawable->mLight->mRadius, 100.0f);
    drawable->draw(390.0f, 200.0f);
    EXPECT_EQ(lights->getLights().size(), 3u) << "one light per drawable";
    EXPECT_EQ(drawable->mLight->mPosition.x, 435.0f);

    // A clone starts without a light and with a fresh flicker.
    drawable->update(0.01f);
    std::unique_ptr<Drawable> clone(drawable->clone());
    auto* light = static_cast<LightSourceDrawable*>(clone.get());
    // A copied pointer would give one light two owners, and both would remove it on destruction.
    EXPECT_EQ(light->mLight, nullptr);
    EXPECT_EQ(light->mFlickerValue, 1.0f);
    EXPECT_EQ(light->mRange, 100.0f);
    EXPECT_EQ(light->mLayer, 4);

    drawable.reset();
    // The clone is still alive here but was never drawn, so it holds no light in the list.
    EXPECT_EQ(lights->getLights().size(), 2u) << "the light left the list";
}

TEST_F(LightSourceDrawableTest, WithoutPulsarTheLightFadesInAndShrinksToItsRange)
{
    auto drawable = make(0.0f);
    drawable->draw(0.0f, 0.0f);
    // The target stays at 1 until the first 0.1 s have passed.
    drawable->update(0.05f);
    EXPECT_EQ(drawable->mFlickerValue, 1.0f);
    // The radius is (flicker + 1) * range and the alpha is 1 - flicker, so at a flicker of 1 the
    // light is at its widest and invisible.
    EXPECT_EQ(drawable->mLight->mRadius, 200.0f) << "twice the range";
    EXPECT_EQ(drawable->mLight->mColor.a(), 0);
    drawable->update(0.05f);
    float flicker = 1.0f;
    for (int step = 1; step <= 12; ++step)
    {
        drawable->update(0.11f);
        // Each step covers 30% of the way to the target 0. After the first the flicker is 0.7,
        // radius 170 and alpha 76; after the twelfth it is about 0.014, radius 101.4 and alpha
        // 251.
        flicker *= 0.7f;
        SCOPED_TRACE(step);
        EXPECT_NEAR(drawable->mFlickerValue, flicker, 1e-5f);
        EXPECT_NEAR(drawable->mLight->mRadius, (flicker + 1.0f) * 100.0f, 1e-3f);
        // The light keeps the square beside the radius, so every change of the radius has to renew
        // both or the fall-off would use an old size.
        EXPECT_NEAR(drawable->mLight->mRadiusSquared, drawable->mLight->mRadius * drawable->mLight->mRadius, 0.1f);
        const int alpha = int((1.0f - flicker) * 255.0f);
        EXPECT_NEAR(drawable->mLight->mColor.a(), alpha, 1);
        EXPECT_EQ(drawable->mLight->mColor.r(), 200) << "colour kept, alpha rises";
    }
    EXPECT_EQ(drawable->mFlickerTarget, 0.0f) << "without pulsar the target is 0";
}

TEST_F(LightSourceDrawableTest, APulsarFlickersWithinItsRangeAndAFadedDrawableStaysDark)
{
    auto drawable = make(0.8f);
    drawable->draw(0.0f, 0.0f);
    // Takes the drawable past its first 0.1 s, when the target still is 1 and would break the
    // upper bound checked in the loop.
    drawable->update(0.11f);
    for (int step = 0; step < 120; ++step)
    {
        drawable->update(1.0f / 30.0f);
        ASSERT_GE(drawable->mFlickerTarget, 0.0f);
        ASSERT_LE(drawable->mFlickerTarget, 0.8f);
    }
    EXPECT_NE(drawable->mFlickerTarget, 1.0f) << "a new target was drawn";
    const float radius = drawable->mLight->mRadius;
    // The radius is shifted down by half the pulsar, 0.8 / 2 = 0.4, so with flickers from 0 to 0.8
    // it swings between 60 and 140 around the range of 100.
    EXPECT_NEAR(radius, (drawable->mFlickerValue + 1.0f - 0.4f) * 100.0f, 1e-3f);

    // A drawable fading out below its flicker gives no light (not a wrapped-around bright one).
    drawable->setAlpha(0.0f);
    // Value and target are set alike so that the update cannot ease the flicker away. The level is
    // then 0 - 0.5, about -127 of 255, which squeezed into a byte would read 129; it has to stop
    // at 0.
    drawable->mFlickerValue = 0.5f;
    drawable->mFlickerTarget = 0.5f;
    drawable->update(0.01f);
    EXPECT_EQ(drawable->mLight->mColor.a(), 0);
}

} // namespace
