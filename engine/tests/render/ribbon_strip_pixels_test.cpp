// A ribbon trailing a head that an animation flies along a smoothed curve, drawn for real.
#include <cmath>

#include "animation_pixels_fixture.h"
#include "render/animation.h"
#include "render/ribbon_strip.h"

namespace VX {
namespace {

using RibbonPixels = test::AnimationPixels;

// Red at the texture's left end fading to blue at its right end, darker towards its edges.
uint32_t bandTexel(uint32_t x, uint32_t y) {
    const uint32_t blue = x * 255 / 31;
    const uint32_t shade = y == 0 || y == 7 ? 2 : 1;
    return 0xFF000000 | ((255 - blue) / shade) << 16 | (blue / shade);
}

TEST_F(RibbonPixels, ACurvingRibbonBehindAnAnimatedHead) {
    Texture* band = makeTexture("band", 32, 8, bandTexel);
    Sprite* sprite = sprites->createSpriteFromTexture(band);
    sprite->setSize(Vector2<float>(32, 5));  // the band's half width

    // The head flies over a half circle about (64, 84), its keys smoothed into a round path; the
    // first and the last frame take no time, so it starts on the first key and stops on the last.
    Animation flight;
    RibbonStrip ribbon(sprite, 0.5f, 25, Vector2<float>(8, 84));
    ribbon.bindAnimation(flight);
    flight.enableSmoothing();
    for (unsigned i = 0; i < 10; ++i) {
        flight.addFrame(i == 0 || i == 9 ? 0.0f : 0.1f);
        const float a = (180.0f - 22.5f * float(i == 0 ? 0 : i - 1)) * 0.017453292f;
        flight.getKeyValue<Vector2<float>>("pos", i) = {64 + 56 * std::cos(a), 84 - 56 * std::sin(a)};
    }
    flight.update(0.0f);
    ribbon.reset(ribbon.mHead);
    for (int step = 0; step < 33; ++step) {  // 40 updates a second: one history step each
        flight.update(0.025f);
        ribbon.update(0.025f);
    }
    ASSERT_TRUE(flight.isFinished());
    EXPECT_FALSE(ribbon.isCollapsed());

    const std::vector<uint32_t> px = frame([&] { ribbon.draw(); });
    // The band is blue near the head and red at its oldest points, 0.6 s back along the arc; away
    // from the path nothing is drawn.
    const Vector2<float> nearHead = ribbon.getPoints()[20];
    const uint32_t atHead = at(px, int(nearHead.x), int(nearHead.y));
    EXPECT_GT(atHead & 0xFF, 0xC0u) << std::hex << atHead;
    EXPECT_LT(atHead >> 16 & 0xFF, 0x40u) << std::hex << atHead;
    const Vector2<float> tail = ribbon.getPoints()[1];
    const uint32_t atTail = at(px, int(tail.x), int(tail.y));
    EXPECT_GT(atTail >> 16 & 0xFF, 0xC0u) << std::hex << atTail;
    EXPECT_EQ(at(px, 64, 80), 0xFF000000u);  // inside the arc
    EXPECT_EQ(at(px, 8, 8), 0xFF000000u);
    EXPECT_TRUE(test::matchesReference("ribbon_strip_curve", px, kW, kH));
}

} // namespace
} // namespace VX
