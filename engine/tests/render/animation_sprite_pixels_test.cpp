// A sprite driven by the animation of its own description, drawn at a few key times.
#include "animation_pixels_fixture.h"
#include "render/animation.h"

namespace VX {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
constexpr uint32_t kWhite = 0xFFFFFFFF, kBackground = 0xFF000000;

using AnimatedSprite = test::AnimationPixels;

TEST_F(AnimatedSprite, DescriptionAnimationAtKeyTimes) {
    // Left half: four coloured quarters; right half: white.
    makeTexture("cells", 32, 16, [](uint32_t x, uint32_t y) {
        if (x >= 16) return kWhite;
        return y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kYellow);
    });
    installScripts({{"flags_lua", R"(
        flag = { Image0 = "cells", SrcRect0 = {0, 0, 16, 16}, Size = {16, 16},
          Animation = { loop = 0, Frames = {
            { duration = 1, pos = {8, 8}, angle = 0, color = {255, 255, 255, 255}, SrcRect0 = {0, 0, 16, 16} },
            { duration = 1, pos = {56, 8}, angle = 90, color = {255, 255, 255, 255}, SrcRect0 = {16, 0, 32, 16} },
            { duration = 0, pos = {104, 8}, angle = 90, color = {0, 128, 255, 255}, SrcRect0 = {16, 0, 32, 16} },
          } } })"}});
    Sprite* flag = sprites->createSprite("flags_lua", "flag", "default");
    Animation animation;
    flag->bindAnimation(animation);
    ASSERT_TRUE(animation.loadFromLua("flag", "flags_lua", "default"));
    ASSERT_EQ(animation.getFrameCount(), 3u);

    // Each key time draws one copy, one row further down so that rotated copies never overlap.
    const float times[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
    const std::vector<uint32_t> px = frame([&] {
        float row = 0.0f;
        for (float t : times) {
            animation.mTime = t;
            animation.update(0.0f);
            flag->setPositionXY(flag->getPosition().x, flag->getPosition().y + row);
            flag->updateVertices();
            flag->draw();
            row += 16.0f;
        }
    });

    // t = 0: frame 0 unrotated at (8, 8).
    EXPECT_EQ(at(px, 11, 11), kRed);
    EXPECT_EQ(at(px, 20, 11), kGreen);
    EXPECT_EQ(at(px, 11, 20), kBlue);
    EXPECT_EQ(at(px, 20, 20), kYellow);
    // t = 0.5: half way to (56, 8) and half turned: a diamond about (40, 32); its box corners stay empty.
    EXPECT_NE(at(px, 40, 32), kBackground);
    EXPECT_EQ(at(px, 33, 25), kBackground);
    EXPECT_EQ(at(px, 47, 39), kBackground);
    // t = 1: frame 1's white source, a quarter turn, at (56, 8) + one row each.
    EXPECT_EQ(at(px, 64, 48), kWhite);
    // t = 1.5: the colour half way from white to (0, 128, 255) with 8-bit factors.
    EXPECT_TRUE(near(at(px, 88, 64), 0xFF7FBEFE, 2)) << std::hex << at(px, 88, 64);
    // t = 2: the end, on the last key.
    EXPECT_TRUE(near(at(px, 112, 80), 0xFF0080FF, 1)) << std::hex << at(px, 112, 80);
    EXPECT_TRUE(animation.isFinished());
    EXPECT_TRUE(test::matchesReference("animation_sprite_key_times", px, kW, kH));
}

} // namespace
} // namespace VX
